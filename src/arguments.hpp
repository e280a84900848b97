// The command line: ren takes the options -n (a preview), -v (each file's
// outcome), -u (an undo), -a (each folder's count taken from the folder),
// --check (is the folder ready for the judge?), --zeros (old names with
// leading zeros taken) and --from LAYOUT (old names in another tool's
// layout), each defined once in the table of options in
// arguments.cpp, and any number of folders to work in; it answers --help
// and --version (and /? on Windows), and refuses anything else, and two
// options that do not go together (both named as typed), before it reads
// or touches anything.
#pragma once

#include "names.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class Request {
    rename,  // the run, or its preview
    help,    // --help, -h, and /? where Windows conventions hold
    version, // --version
    refused, // anything else
};

// A folder to work in, as it was given, and its place among the arguments.
struct FolderArgument {
    std::string path;
    int index = 0;

    bool operator==(const FolderArgument& other) const
    {
        return path == other.path && index == other.index;
    }
};

struct Arguments {
    Request request = Request::rename;
    bool dry_run = false;    // -n, --dry-run: say what the run would do, change nothing
    bool verbose = false;    // -v, --verbose: a line for each file's outcome
    bool undo = false;       // -u, --undo: every numbered file back to its old name
    bool auto_count = false; // -a, --auto: each folder's count is the one it offers
    bool zeros = false;      // --zeros: an old name with leading zeros (test02.in) is taken
    bool check = false;      // --check: is each folder ready for the judge? nothing changes
    bool from_given = false; // --from LAYOUT: the old names are spelt as that layout spells them
    Layout from = Layout::plain;
    // --from refused: given no layout (missing), or one it does not know
    // (the word given).
    bool layout_refused = false;
    bool layout_missing = false;
    std::string layout_given;
    // -n or --dry-run as it was first typed, for the calls a line suggests;
    // empty where neither was given.
    std::string dry_run_as_typed;
    // The folders to work in, in the order given; none: the current one.
    std::vector<FolderArgument> folders;
    // The first argument that was refused, where it was refused alone.
    std::string refused;
    // Two options that do not go together, each as typed, the earlier
    // first: why_refused names both.
    struct Conflict {
        std::string earlier;
        std::string later;
    };
    std::optional<Conflict> conflict;
};

// Returns what the arguments ask for; windows says whether /? is help.
Arguments read_arguments(int argc, const char* const* argv, bool windows);

// Returns the usage that --help prints, ending with a line end. program is
// the program as it is typed to start it (ren, or .\ren.exe on Windows).
std::string usage_text(const std::string& program, bool windows);

// Returns what --version prints: "ren VERSION" and the license line.
std::string version_text(const char* version);

// Returns the reason the arguments were refused, for a line of its own: the
// argument refused, or the two options that do not go together.
std::string why_refused(const Arguments& arguments, const std::string& program);

// Returns the line that follows a refusal.
std::string try_help(const std::string& program);

// Returns the reason the folder argument cannot be worked in, for a line of
// its own; reason is the words for why changing to it failed. countless is
// the option that has the run read no count ("--auto", "--undo",
// "--check"), or empty where the count comes on standard input.
std::string why_not_a_folder(const std::string& folder, const std::string& reason,
                             const std::string& program, std::string_view countless = {});
