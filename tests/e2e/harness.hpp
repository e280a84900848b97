// The end-to-end harness: runs the built program in a temporary folder of
// real files and gives back its exit status and what it said.
//
// REN_PROGRAM is the shell command that starts the program under test (a
// path, or "wine path/ren.exe"); REN_TARGET is "native" or "windows" and
// says which platform's line ends and cases apply.
#pragma once

#include "support.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <sys/types.h>

bool on_windows();

// ".info" as the program writes it for count: the count and "1000", each
// with the platform's text line end.
std::string info_text(const std::string& count);

// The Windows path of a file here, as wine maps the root folder (Z:).
std::string windows_path(const fs::path& path);

// text in single quotes, for a POSIX shell.
std::string quoted_for_shell(const std::string& text);

struct RunResult {
    int status = -1; // -1 when the program never ran to an end
    std::string errors;
    std::string output; // standard output, where the reports go to a file
};

// True when the program said text somewhere on standard error.
bool says(const RunResult& result, const std::string& text);

// The program's own lines on standard error, "ren: ..."; on Windows the
// interpreter's lines come between them and are left out.
std::vector<std::string> program_lines(const RunResult& result);

// How many files of folder have new names (.K.in, .K.out).
std::size_t files_with_new_names(const Folder& folder);

// Where the program's reports go.
enum class Reports {
    to_file,         // standard error is a file, read afterwards
    closed,          // standard error is closed
    first_line_only, // a pipe whose reader takes one line and goes away
    size_limited,    // a pipe, while no file may grow past 0 bytes
    with_output,     // the same file as standard output, read as the output
};

// The way's name, as a table's row shows it.
void PrintTo(Reports reports, std::ostream* os);

struct RunOptions {
    Reports reports = Reports::to_file;
    bool unprivileged = false; // as an ordinary user, even when the tests run as root
    std::string program;       // the command that starts it, when not REN_PROGRAM
    std::string wrapper;       // a command put before it, such as a fault injector
    std::string arguments;     // put after it, as the shell reads them
    fs::path start_in;         // the folder it is started in, when not the test folder
};

// Why faults cannot be injected into the program's system calls with strace
// here, or empty when they can. The first openat and close of the statically
// linked native program are its own, those of its reading of the folder,
// and the second those of the new info file; a dynamically linked one opens
// its libraries first. build_reason tells
// whether the reason is the build's (which CI may skip) or the machine's.
std::string why_no_fault_injection(bool& build_reason);

// True when strace is installed and may trace here.
bool strace_works();

// The wrapper that runs the program under strace with options. Leak
// checking, which cannot work under a tracer, is left off in the sanitizer
// build.
std::string under_strace(const std::string& options);

// The wrapper that runs the program under strace, which sends it signal
// (SIGINT, SIGTERM, ...) at the rename-th rename of a file.
std::string signal_at_rename(const std::string& signal, int rename);

// The folder as the program names it in its lines: its Windows path under
// wine.
std::string shown_path(const fs::path& folder);

// The lines as the program writes them about folder: in each, "{folder}"
// stands for the folder as the program shows it, "{ren}" for the program as
// it is typed (.\ren.exe under wine) and "{sep}" for the folder separator.
std::vector<std::string> lines_about(const std::vector<std::string>& lines, const fs::path& folder);

// True when faults can be injected here; otherwise the case is skipped with
// the reason (failed in CI, unless the reason is the build's), and the
// caller returns.
bool fault_injection_ready();

// Every case runs in a fresh test folder of its own. The helpers are public,
// so that the set-up of a table's rows can use them.
class RenRun : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // Writes a file of the test folder.
    void write(const std::string& name, const std::string& content) const;

    // Writes every file of files to the test folder.
    void write_all(const Folder& files) const;

    // sample.in/sample.out and test2..testN from pair first on, each file
    // with its own content ("input of K", "output of K").
    void write_pairs(int count, int first = 1) const;

    // The test folder as it is now.
    Folder folder() const { return listing(folder_); }

    // Runs the program in the test folder with input on standard input.
    RunResult run(const std::string& input, const RunOptions& options = {}) const;

    // Hands the test folder and its files to the ordinary user that
    // unprivileged runs use, when the tests run as root.
    void give_folder_to_ordinary_user() const;

    static constexpr uid_t nobody = 65534;

    fs::path scratch_; // the case's own temporary folder
    fs::path folder_;  // the test folder within it, where the program runs

private:
    std::string unprivileged_program() const;

    std::unique_ptr<TempFolder> temp_;
};

// The cases of the native program alone (their suites' names begin with
// Native): they are left out of the run under wine.
class NativeRun : public RenRun {
protected:
    void SetUp() override
    {
        if (on_windows()) {
            GTEST_SKIP() << "a case of the native program alone";
        }
        RenRun::SetUp();
    }
};

// What a terminal showed of a run, and its exit status.
struct TerminalRun {
    std::string screen;
    int status = -1;
};

// What is typed at a terminal once the screen shows a text (at once, for an
// empty one). With again_ms, it is typed again that often until the next
// step's text shows or the run ends: wine's console takes Enter only once it
// reads, and a key typed before reaches it as a line end, which it passes
// over.
struct Keystrokes {
    std::string once_shown;
    std::string typed;
    int again_ms = 0;
    std::function<void()> before_typing = nullptr; // done once the text shows, before typing
};

// Runs command with sh in folder, the command in the shell's place, with a
// pseudo-terminal of its own as its standard input, output and error, typing
// each of steps in turn once the screen shows its text. Gives up after 30
// seconds. A command ended by a signal has the status a shell shows: 128 +
// the signal's number.
TerminalRun run_at_terminal(const fs::path& folder, const std::string& command,
                            const std::vector<Keystrokes>& steps);

// The name pair K's input (answer false) or answer (answer true) has in a
// folder's spelling.
using PairSpelling = std::function<std::string(int pair, bool answer)>;

// The pairs first..count, each file named as spelt and with its own content
// ("input of K", "output of K"), as write_pairs gives them.
Folder pairs_named(int count, const PairSpelling& spelt, int first = 1);

// The folder once pairs first..count have their new names, with the
// content write_pairs gives them.
Folder pairs_with_new_names(int count, int first = 1);

// The pairs first..count under their old names, as write_pairs writes them.
Folder pairs_with_old_names(int count, int first = 1);

// Pairs 1 to count under their old names, each test number below 10
// padded with one zero (test02.in; test12.in stays).
Folder padded_pairs(int count);

// Makes folder (and the folders above it) with the files of files in it.
void write_folder(const fs::path& folder, const Folder& files);

// A folder of count pairs once ren has converted it: the pairs under their new names and
// ".info" for count.
Folder converted_folder(int count);

// The converted folder of count pairs, except: the names of gone are not
// there, and the names of kept are there as they were in before (a file left
// as it was, a new name taken by another file).
Folder converted_except(int count, const Folder& before, const std::vector<std::string>& kept,
                        const std::vector<std::string>& gone = {});
