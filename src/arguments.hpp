// The command line: ren takes the options -n (a preview) and -v (each file's
// outcome), answers --help and --version (and /? on Windows), and refuses
// anything else before it reads or touches anything.
#pragma once

#include <string>

enum class Request {
    rename,  // the run, or its preview
    help,    // --help, -h, and /? where Windows conventions hold
    version, // --version
    refused, // anything else
};

struct Arguments {
    Request request = Request::rename;
    bool dry_run = false; // -n, --dry-run: say what the run would do, change nothing
    bool verbose = false; // -v, --verbose: a line for each file's outcome
    std::string refused;  // the first argument that was refused
};

// Returns what the arguments ask for; windows says whether /? is help.
Arguments read_arguments(int argc, const char* const* argv, bool windows);

// Returns the usage that --help prints, ending with a line end.
std::string usage_text();

// Returns what --version prints: "ren VERSION" and the license line.
std::string version_text(const char* version);

// Returns the reason an argument was refused, for a line of its own.
std::string why_refused(const std::string& argument);

// The line that follows a refusal.
inline constexpr const char* try_help = "Try 'ren --help' for more information.";
