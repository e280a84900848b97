// End-to-end cases: the built program, run in temporary folders of real files.
//
// REN_PROGRAM is the shell command that starts the program under test (a
// path, or "wine path/ren.exe"); REN_TARGET is "native" or "windows" and
// says which platform's line ends and cases apply.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Folder = std::map<std::string, std::string>;

std::string setting(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

bool on_windows() { return setting("REN_TARGET") == "windows"; }

// The platform's text line end, as ".info" has it.
std::string line_end() { return on_windows() ? "\r\n" : "\n"; }

std::string info_text(const std::string& count)
{
    return count + line_end() + "1000" + line_end();
}

std::string quoted_for_shell(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Outcome {
    int status = -1;
    std::string errors;
};

// Where the program's reports go, and how it is started.
enum class Reports {
    to_file,          // standard error is a file, read afterwards
    closed,           // standard error is closed
    first_line_only,  // a pipe whose reader takes one line and goes away
    size_limited,     // a pipe, while no file may grow past 0 bytes
};

struct RunOptions {
    Reports reports = Reports::to_file;
    bool unprivileged = false; // as an ordinary user, even when the tests run as root
    std::string program;       // the command that starts it, when not REN_PROGRAM
    std::string wrapper;       // a command put before it, such as a fault injector
};

// Every run is bounded in time, so a program that blocks fails the case
// instead of hanging the suite.
constexpr const char* time_bound = "timeout -k 5 120 ";

class RenRun : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(setting("REN_PROGRAM").empty()) << "REN_PROGRAM is not set";
        std::string pattern = (fs::temp_directory_path() / "ren-e2e-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch_ = pattern;
        folder_ = scratch_ / "tests";
        fs::create_directory(folder_);
    }

    void TearDown() override
    {
        // A case may leave the folder read-only.
        std::error_code ignored;
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(scratch_);
    }

    void write(const std::string& name, const std::string& content) const
    {
        std::ofstream(folder_ / name, std::ios::binary) << content;
    }

    // sample.in/sample.out and test2..testN, each file with its own content.
    void write_pairs(int count, int first = 1) const
    {
        if (first <= 1) {
            write("sample.in", "input of 1");
            write("sample.out", "output of 1");
        }
        for (int k = std::max(first, 2); k <= count; ++k) {
            write("test" + std::to_string(k) + ".in", "input of " + std::to_string(k));
            write("test" + std::to_string(k) + ".out", "output of " + std::to_string(k));
        }
    }

    // The folder as it would be once pairs first..count have their numbered names.
    static Folder numbered_pairs(int count, int first = 1)
    {
        Folder folder;
        for (int k = first; k <= count; ++k) {
            folder["." + std::to_string(k) + ".in"] = "input of " + std::to_string(k);
            folder["." + std::to_string(k) + ".out"] = "output of " + std::to_string(k);
        }
        return folder;
    }

    // Every entry with its content; folders, links and pipes are marked as such.
    Folder folder() const
    {
        Folder entries;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_symlink()) {
                entries[name] = "link to " + fs::read_symlink(entry.path()).string();
            } else if (entry.is_directory()) {
                entries[name] = "folder";
            } else if (entry.is_fifo()) {
                entries[name] = "pipe";
            } else {
                entries[name] = read_file(entry.path());
            }
        }
        return entries;
    }

    // The command that starts the program as an ordinary user. Run as such a
    // user, the tests need nothing more; as root they need a way down to one,
    // which REN_UNPRIVILEGED_PROGRAM gives (the wine runner sets it up), or,
    // for the native program, setpriv with a copy of the program that user
    // may run. Empty when there is none.
    std::string unprivileged_program() const
    {
        if (geteuid() != 0) {
            return setting("REN_PROGRAM");
        }
        if (!setting("REN_UNPRIVILEGED_PROGRAM").empty()) {
            return setting("REN_UNPRIVILEGED_PROGRAM");
        }
        if (on_windows() || std::system("command -v setpriv >/dev/null") != 0) {
            return {};
        }
        const fs::path copy = scratch_ / "ren";
        fs::copy_file(setting("REN_PROGRAM"), copy, fs::copy_options::overwrite_existing);
        return "setpriv --reuid=" + std::to_string(nobody) + " --regid=" +
               std::to_string(nobody) + " --clear-groups -- " + quoted_for_shell(copy.string());
    }

    // Hands the folder and its files to the ordinary user the unprivileged
    // runs use, when the tests run as root.
    void give_folder_to_ordinary_user() const
    {
        if (geteuid() != 0) {
            return;
        }
        fs::permissions(scratch_, fs::perms::owner_all | fs::perms::group_exec |
                                      fs::perms::others_exec);
        ASSERT_EQ(lchown(folder_.c_str(), nobody, nobody), 0);
        for (const auto& entry : fs::directory_iterator(folder_)) {
            ASSERT_EQ(lchown(entry.path().c_str(), nobody, nobody), 0);
        }
    }

    // Runs the program in the folder with input on standard input.
    Outcome run(const std::string& input, const RunOptions& options = {}) const
    {
        const fs::path in = scratch_ / "stdin";
        const fs::path err = scratch_ / "stderr";
        const fs::path status = scratch_ / "status";
        std::ofstream(in, std::ios::binary) << input;
        fs::remove(err);
        fs::remove(status);

        std::string program = options.program.empty() ? setting("REN_PROGRAM") : options.program;
        if (options.unprivileged) {
            program = unprivileged_program();
            EXPECT_FALSE(program.empty()) << "no way to run the program as an ordinary user";
        }
        if (!options.wrapper.empty()) {
            program = options.wrapper + " " + program;
        }
        const std::string started = "cd " + quoted_for_shell(folder_.string()) + " && " +
                                    time_bound + program + " < " +
                                    quoted_for_shell(in.string());
        const std::string status_to = "; echo $? > " + quoted_for_shell(status.string());
        std::string command;
        switch (options.reports) {
        case Reports::to_file:
            command = started + " 2> " + quoted_for_shell(err.string()) + status_to;
            break;
        case Reports::closed:
            command = started + " 2>&-" + status_to;
            break;
        case Reports::first_line_only:
            command = "{ " + started + " 2>&1 >/dev/null" + status_to + "; } | head -n 1 > " +
                      quoted_for_shell(err.string());
            break;
        case Reports::size_limited:
            // SIGXFSZ ignored, so a write past the limit fails with an error
            // that the program must handle, instead of killing it.
            command = "{ (ulimit -f 0; trap '' XFSZ; " + started + " 2>&1 >/dev/null)" +
                      status_to + "; } | cat > " + quoted_for_shell(err.string());
            break;
        }
        const int raw = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << command;
        Outcome outcome;
        // No status written means the program never ran to an end.
        if (!(std::istringstream(read_file(status)) >> outcome.status)) {
            outcome.status = -1;
        }
        outcome.errors = read_file(err);
        return outcome;
    }

    static constexpr uid_t nobody = 65534;

    fs::path scratch_;
    fs::path folder_;
};

// The lines of a program's output, without their line ends (CR LF on Windows).
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

bool says(const Outcome& outcome, const std::string& text)
{
    return outcome.errors.find(text) != std::string::npos;
}

TEST_F(RenRun, WholeFoldersAreRenamedAndTheInfoFileWritten)
{
    struct Case {
        const char* input;
        int count;
    };
    for (const Case c : {Case{"3\n", 3}, Case{"\n  \n 12abc\n", 12}, Case{"+007", 7}}) {
        fs::remove_all(folder_);
        fs::create_directory(folder_);
        write_pairs(c.count);
        const Outcome outcome = run(c.input);
        EXPECT_EQ(outcome.status, 0) << c.input;
        EXPECT_EQ(outcome.errors, "") << c.input;
        Folder expected = numbered_pairs(c.count);
        expected[".info"] = info_text(std::to_string(c.count));
        EXPECT_EQ(folder(), expected) << c.input;
    }
    // Line ends as the platform writes text: 9 bytes on Windows for 3.
    EXPECT_EQ(info_text("3"), on_windows() ? "3\r\n1000\r\n" : "3\n1000\n");
}

TEST_F(RenRun, RefusedCountsChangeNothing)
{
    write_pairs(2);
    write(".info", "old info");
    const Folder before = folder();
    for (const char* input : {"", " \n\n", "abc", "-", "0", "-5", "99999999999", "2147483648",
                              "18446744073709551617", "123456789012345678901234567890"}) {
        const Outcome outcome = run(input);
        EXPECT_EQ(outcome.status, 2) << '"' << input << '"';
        EXPECT_TRUE(says(outcome, "a whole number from 1 to 2147483647")) << outcome.errors;
        EXPECT_TRUE(says(outcome, "nothing was changed")) << outcome.errors;
        EXPECT_EQ(folder(), before) << '"' << input << '"';
    }
}

TEST_F(RenRun, RefusedCountCreatesNoInfoFile)
{
    write_pairs(1);
    EXPECT_EQ(run("abc").status, 2);
    EXPECT_EQ(folder().count(".info"), 0u);
}

TEST_F(RenRun, AnOlderInfoFileIsReplacedWhole)
{
    write_pairs(1);
    write(".info", "2147483647\nsomething much longer that must not survive\n");
    EXPECT_EQ(run("1").status, 0);
    EXPECT_EQ(read_file(folder_ / ".info"), info_text("1"));
}

TEST_F(RenRun, AMissingMiddleFileIsReportedAndTheRestRenamed)
{
    write_pairs(3);
    fs::remove(folder_ / "test2.out");
    const Outcome outcome = run("3");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(says(outcome, "test2.out was not renamed to .2.out")) << outcome.errors;
    EXPECT_TRUE(says(outcome, "not renamed: 1 of 6 files")) << outcome.errors;
    Folder expected = numbered_pairs(3);
    expected.erase(".2.out");
    expected[".info"] = info_text("3");
    EXPECT_EQ(folder(), expected);
}

TEST_F(RenRun, ASecondRunChangesNothingAndSaysSo)
{
    write_pairs(3);
    ASSERT_EQ(run("3").status, 0);
    const Folder after_first = folder();
    const Outcome outcome = run("3");
    EXPECT_EQ(outcome.status, 1);
    for (const char* name : {"sample.in", "sample.out", "test2.in", "test2.out", "test3.in",
                             "test3.out"}) {
        EXPECT_TRUE(says(outcome, std::string(name) + " was not renamed")) << outcome.errors;
    }
    EXPECT_TRUE(says(outcome, "not renamed: 6 of 6 files")) << outcome.errors;
    EXPECT_EQ(folder(), after_first);
}

TEST_F(RenRun, ANewSampleIsNotRenamedOverTheNumberedOne)
{
    write_pairs(1);
    ASSERT_EQ(run("1").status, 0);
    write("sample.in", "a newer sample");
    const Outcome outcome = run("1");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(says(outcome, "sample.in was not renamed to .1.in")) << outcome.errors;
    EXPECT_EQ(read_file(folder_ / ".1.in"), "input of 1");
    EXPECT_EQ(read_file(folder_ / "sample.in"), "a newer sample");
    EXPECT_EQ(read_file(folder_ / ".1.out"), "output of 1");
    // Nothing the interpreter said went into the info file.
    EXPECT_EQ(read_file(folder_ / ".info"), info_text("1"));
}

TEST_F(RenRun, PairsAboveTheCountAndOtherNamesAreLeftAlone)
{
    write_pairs(4);
    write("notes.txt", "notes");
    write("test2.ans", "answer");
    EXPECT_EQ(run("2").status, 0);
    Folder expected = numbered_pairs(2);
    expected["test3.in"] = "input of 3";
    expected["test3.out"] = "output of 3";
    expected["test4.in"] = "input of 4";
    expected["test4.out"] = "output of 4";
    expected["notes.txt"] = "notes";
    expected["test2.ans"] = "answer";
    expected[".info"] = info_text("2");
    EXPECT_EQ(folder(), expected);
}

TEST_F(RenRun, AnInfoFileThatCannotBeCreatedStopsTheRunBeforeAnyRename)
{
    write_pairs(2);
    fs::create_directory(folder_ / ".info");
    const Folder before = folder();
    const Outcome outcome = run("2");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_TRUE(says(outcome, "could not create the info file .info")) << outcome.errors;
    EXPECT_TRUE(says(outcome, "no file was renamed")) << outcome.errors;
    EXPECT_EQ(folder(), before);
}

// Whatever stands at ".info" is replaced by a new file; nothing it points to
// or shares its content with is written, and nothing appears where it points.
TEST_F(RenRun, WhateverStandsAtTheInfoFileIsReplacedNeverWrittenThrough)
{
    struct Case {
        const char* title;
        void (*make)(const fs::path& folder, const fs::path& outside);
        bool native_only;
    };
    const Case cases[] = {
        {"a link to a file outside",
         [](const fs::path& folder, const fs::path& outside) {
             fs::create_symlink(outside / "victim", folder / ".info");
         },
         false},
        {"a link that leads nowhere",
         [](const fs::path& folder, const fs::path& outside) {
             fs::create_symlink(outside / "nowhere", folder / ".info");
         },
         false},
        {"a hard link to a file outside",
         [](const fs::path& folder, const fs::path& outside) {
             fs::create_hard_link(outside / "victim", folder / ".info");
         },
         false},
        {"a link to a device that is always full",
         [](const fs::path& folder, const fs::path&) {
             fs::create_symlink("/dev/full", folder / ".info");
         },
         true},
    };
    const fs::path outside = scratch_ / "outside";
    for (const Case& c : cases) {
        if (c.native_only && on_windows()) {
            continue;
        }
        fs::remove_all(folder_);
        fs::remove_all(outside);
        fs::create_directory(folder_);
        fs::create_directory(outside);
        std::ofstream(outside / "victim", std::ios::binary) << "someone else's file";
        write_pairs(2);
        c.make(folder_, outside);

        const Outcome outcome = run("2");
        EXPECT_EQ(outcome.status, 0) << c.title << ": " << outcome.errors;
        Folder expected = numbered_pairs(2);
        expected[".info"] = info_text("2"); // a file of its own: a link would show as one
        EXPECT_EQ(folder(), expected) << c.title;
        EXPECT_EQ(read_file(outside / "victim"), "someone else's file") << c.title;
        EXPECT_FALSE(fs::exists(fs::symlink_status(outside / "nowhere"))) << c.title;
    }
}

TEST_F(RenRun, ANamedPipeAtTheInfoFileNeitherBlocksNorIsWrittenTo)
{
    write_pairs(2);
    ASSERT_EQ(mkfifo((folder_ / ".info").c_str(), 0644), 0);
    const Folder before = folder();
    const Outcome outcome = run("2");
    if (on_windows() && outcome.status == 2) {
        // Under wine, refusing the pipe is sound too, as long as nothing changed.
        EXPECT_EQ(folder(), before);
        return;
    }
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    Folder expected = numbered_pairs(2);
    expected[".info"] = info_text("2");
    EXPECT_EQ(folder(), expected);
}

TEST_F(RenRun, TheNewInfoFileKeepsTheOldOnesPermissions)
{
    if (on_windows()) {
        GTEST_SKIP() << "permission bits are a POSIX matter";
    }
    write_pairs(1);
    write(".info", "old");
    const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(folder_ / ".info", mode);
    ASSERT_EQ(run("1").status, 0);
    EXPECT_EQ(read_file(folder_ / ".info"), info_text("1"));
    EXPECT_EQ(fs::status(folder_ / ".info").permissions(), mode);
}

// An info file the user may not write, or a folder the user may not write,
// is refused as before, and the folder is left exactly as it was.
TEST_F(RenRun, AnInfoFileTheUserMayNotReplaceStopsTheRunBeforeAnyRename)
{
    struct Case {
        const char* title;
        bool has_info;
        bool info_read_only;
        bool folder_read_only;
    };
    for (const Case c : {Case{"a read-only info file", true, true, false},
                         Case{"a read-only folder", true, false, true},
                         Case{"a read-only folder with no info file", false, false, true}}) {
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder_);
        fs::create_directory(folder_);
        write_pairs(2);
        if (c.has_info) {
            write(".info", "old info");
        }
        give_folder_to_ordinary_user();
        if (c.info_read_only) {
            fs::permissions(folder_ / ".info", fs::perms::owner_read | fs::perms::group_read);
        }
        if (c.folder_read_only) {
            fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec |
                                         fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
        }
        const Folder before = folder();
        RunOptions options;
        options.unprivileged = true;
        const Outcome outcome = run("2", options);
        EXPECT_EQ(outcome.status, 2) << c.title;
        EXPECT_TRUE(says(outcome, "could not create the info file .info: Permission denied"))
            << c.title << ": " << outcome.errors;
        EXPECT_TRUE(says(outcome, "no file was renamed")) << outcome.errors;
        EXPECT_EQ(folder(), before) << c.title;
    }
}

TEST_F(RenRun, AWriteThatFailsLeavesTheOldInfoFileAndRenamesNothing)
{
    write_pairs(2);
    write(".info", "old info");
    const Folder before = folder();
    RunOptions options;
    options.reports = Reports::size_limited;
    const Outcome outcome = run("2", options);
    EXPECT_EQ(outcome.status, 2) << outcome.errors;
    // Windows has no word of its own for a file past its size limit.
    EXPECT_TRUE(says(outcome, on_windows() ? "could not write the info file .info: "
                                           : "could not write the info file .info: File too large"))
        << outcome.errors;
    EXPECT_TRUE(says(outcome, "no file was renamed")) << outcome.errors;
    EXPECT_EQ(folder(), before);
}

// The faults below are injected into the native program's system calls by
// strace, by their order: the first openat and the first close of the
// statically linked program are its own, those of the new info file. (A
// dynamically linked one, such as the sanitizer build, opens its libraries
// first, and LeakSanitizer does not run under strace.)
struct FaultInjection {
    std::string why_not; // empty when faults can be injected here
    bool ci_may_skip;    // the reason is the build's, not the machine's
};

FaultInjection fault_injection()
{
    if (on_windows()) {
        return {"faults are injected into the native program only", true};
    }
    if (setting("REN_LINKED_STATIC") != "ON") {
        return {"the program is linked dynamically, so its first open and close are not its own",
                true};
    }
    if (std::system("strace -qq -o /dev/null true 2>/dev/null") != 0) {
        return {"strace is not installed or may not trace (Debian package strace)", false};
    }
    return {"", true};
}

// Skips the case with the reason when faults cannot be injected; in CI that
// fails it, unless the reason is the build's.
#define REQUIRE_FAULT_INJECTION()                                                             \
    do {                                                                                      \
        const FaultInjection injection = fault_injection();                                   \
        if (!injection.why_not.empty()) {                                                     \
            if (setting("CI") == "true" && !injection.ci_may_skip) {                          \
                FAIL() << "CI may skip nothing: " << injection.why_not;                       \
            }                                                                                 \
            GTEST_SKIP() << injection.why_not;                                                \
        }                                                                                     \
    } while (false)

// The first name tried for the new info file is taken (a ".info.N.tmp" left
// by an interrupted run): it is passed over, and the next name serves.
TEST_F(RenRun, ATakenNameForTheNewInfoFileIsPassedOver)
{
    REQUIRE_FAULT_INJECTION();
    write_pairs(2);
    write(".info", "old info");
    const fs::path trace = scratch_ / "trace";
    RunOptions options;
    options.wrapper = "strace -qq -o " + quoted_for_shell(trace.string()) +
                      " -e trace=openat -e inject=openat:error=EEXIST:when=1";
    const Outcome outcome = run("2", options);
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(outcome.errors, "");
    Folder expected = numbered_pairs(2);
    expected[".info"] = info_text("2");
    EXPECT_EQ(folder(), expected); // and no new file left behind

    // Two exclusive creations, of two names, the first refused as taken.
    std::vector<std::string> tried;
    for (const std::string& line : lines_of(read_file(trace))) {
        const std::size_t start = line.find("\".info.");
        if (start != std::string::npos) {
            EXPECT_NE(line.find("O_EXCL"), std::string::npos) << line;
            tried.push_back(line.substr(start, line.find('"', start + 1) - start + 1));
            if (tried.size() == 1) {
                EXPECT_NE(line.find("EEXIST"), std::string::npos) << line;
            }
        }
    }
    ASSERT_EQ(tried.size(), 2u) << read_file(trace);
    EXPECT_NE(tried[0], tried[1]);
}

// Closing the new info file fails (as NFS and some FUSE file systems report
// a failed write there): the old ".info" stays, nothing is renamed.
TEST_F(RenRun, ACloseThatFailsLeavesTheOldInfoFileAndRenamesNothing)
{
    REQUIRE_FAULT_INJECTION();
    write_pairs(2);
    write(".info", "old info");
    const Folder before = folder();
    RunOptions options;
    options.wrapper = "strace -qq -o /dev/null -e trace=close -e inject=close:error=EIO:when=1";
    const Outcome outcome = run("2", options);
    EXPECT_EQ(outcome.status, 2) << outcome.errors;
    EXPECT_EQ(outcome.errors, "ren: could not write the info file .info: Input/output error; no "
                              "file was renamed\n");
    EXPECT_EQ(folder(), before);
}

// In a sticky folder (mode 1777) the user may write a ".info" of another
// user's that is writable by all, but not replace it: the move onto it fails,
// and the folder is left exactly as it was, without the new file.
TEST_F(RenRun, AMoveOntoTheInfoFileThatFailsLeavesTheFolderAsItWas)
{
    if (geteuid() != 0) {
        if (setting("CI") == "true") {
            FAIL() << "CI may skip nothing: this case needs root, to give .info to another user";
        }
        GTEST_SKIP() << "this case needs root, to give .info to another user";
    }
    write_pairs(2);
    write(".info", "root's info");
    give_folder_to_ordinary_user();
    ASSERT_EQ(lchown(folder_.c_str(), 0, 0), 0);
    ASSERT_EQ(lchown((folder_ / ".info").c_str(), 0, 0), 0);
    fs::permissions(folder_ / ".info", fs::perms::owner_read | fs::perms::owner_write |
                                           fs::perms::group_read | fs::perms::group_write |
                                           fs::perms::others_read | fs::perms::others_write);
    fs::permissions(folder_, fs::perms::all | fs::perms::sticky_bit);
    const Folder before = folder();
    RunOptions options;
    options.unprivileged = true;
    const Outcome outcome = run("2", options);
    EXPECT_EQ(outcome.status, 2) << outcome.errors;
    // Windows has its own word for it.
    EXPECT_TRUE(says(outcome, on_windows()
                                  ? "ren: could not create the info file .info: "
                                  : "ren: could not create the info file .info: Operation not "
                                    "permitted; no file was renamed"))
        << outcome.errors;
    EXPECT_EQ(std::count(outcome.errors.begin(), outcome.errors.end(), '\n'), 1)
        << outcome.errors;
    EXPECT_EQ(folder(), before);
}

// Reports that cannot be written never cut the run short, and the exit
// status still tells.
TEST_F(RenRun, ReportsWithNowhereToGoDoNotStopTheRun)
{
    // Enough failures that the reports overflow any buffer before the pairs
    // that exist come up.
    const int count = 2000;
    const int first_existing = count - 10;
    for (const Reports reports : {Reports::closed, Reports::first_line_only}) {
        fs::remove_all(folder_);
        fs::create_directory(folder_);
        write_pairs(count, first_existing);
        RunOptions options;
        options.reports = reports;
        const Outcome outcome = run(std::to_string(count), options);
        EXPECT_EQ(outcome.status, 1) << outcome.errors;
        Folder expected = numbered_pairs(count, first_existing);
        expected[".info"] = info_text(std::to_string(count));
        EXPECT_EQ(folder(), expected);
        if (reports == Reports::first_line_only) {
            EXPECT_EQ(std::count(outcome.errors.begin(), outcome.errors.end(), '\n'), 1)
                << outcome.errors;
        }
    }
}

// What the cases under wine need beyond the program: REN_WINDOWS_EXE, its
// Windows path; REN_WINDOWS_HELPERS, the folder of the small programs of
// tests/windows. Empty when the cases do not run under wine.
std::string windows_helper(const std::string& name)
{
    return setting("REN_WINDOWS_HELPERS") + "/" + name + ".exe";
}

// The command that starts the program under wine with COMSPEC as given, or
// without COMSPEC at all.
std::string with_comspec(const std::string* comspec)
{
    return "wine " + quoted_for_shell(windows_helper("with_comspec")) + " " +
           quoted_for_shell(setting("REN_WINDOWS_EXE")) +
           (comspec != nullptr ? " " + quoted_for_shell(*comspec) : std::string());
}

// The Windows path of a file here, as wine maps the root folder.
std::string windows_path(const fs::path& path)
{
    std::string windows = "Z:" + path.string();
    std::replace(windows.begin(), windows.end(), '/', '\\');
    return windows;
}


class WindowsRun : public RenRun {
protected:
    void SetUp() override
    {
        if (!on_windows()) {
            GTEST_SKIP() << "these cases are for ren.exe under wine";
        }
        RenRun::SetUp();
        ASSERT_FALSE(setting("REN_WINDOWS_EXE").empty()) << "REN_WINDOWS_EXE is not set";
        ASSERT_TRUE(fs::exists(windows_helper("fake_shell"))) << "REN_WINDOWS_HELPERS is not set";
        log_ = scratch_ / "interpreter.log";
        setenv("REN_FAKE_SHELL_LOG", log_.c_str(), 1);
    }

    fs::path log_; // what a fake interpreter was started with, a line a start
};

// COMSPEC names an interpreter that records how it was started: by its full
// path, with /d (no AutoRun commands), then /c and the joined commands, each
// line within cmd's limit, every command once and in order.
TEST_F(WindowsRun, TheInterpreterIsStartedByItsFullPathWithSlashD)
{
    const int count = 300;
    write_pairs(count);
    const std::string fake = windows_path(windows_helper("fake_shell"));
    RunOptions options;
    options.program = with_comspec(&fake);
    const Folder before = folder();
    const Outcome outcome = run(std::to_string(count), options);

    // It renames nothing, and the run says so of every file.
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(says(outcome, "ren: sample.in was not renamed to .1.in: the files do not show "
                              "the rename"))
        << outcome.errors;
    EXPECT_TRUE(says(outcome, "not renamed: 600 of 600 files")) << outcome.errors;
    Folder expected = before;
    expected[".info"] = info_text(std::to_string(count));
    EXPECT_EQ(folder(), expected);

    const std::string start = "\"" + fake + "\" /d /c ";
    const std::vector<std::string> lines = lines_of(read_file(log_));
    ASSERT_GE(lines.size(), 2u) << "300 pairs fit no single line";
    std::string commands;
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 8191u);
        ASSERT_EQ(line.substr(0, start.size()), start) << line;
        commands += (commands.empty() ? "" : " & ") + line.substr(start.size());
    }
    std::string wanted = "ren sample.in .1.in & ren sample.out .1.out";
    for (int k = 2; k <= count; ++k) {
        const std::string n = std::to_string(k);
        wanted += " & ren test" + n + ".in ." + n + ".in & ren test" + n + ".out ." + n + ".out";
    }
    EXPECT_EQ(commands, wanted);
}

// A cmd.exe or cmd.com in the folder (which may come from someone else's
// archive) never runs: without a usable COMSPEC the system's own interpreter
// does the renames.
TEST_F(WindowsRun, AnInterpreterInTheFolderNeverRuns)
{
    const std::string relative = "cmd.exe";
    const std::string folder_name = "C:\\windows";
    const std::string missing = "C:\\windows\\system32\\no-such-shell.exe";
    const struct {
        const char* title;
        const std::string* comspec;
    } cases[] = {{"COMSPEC unset", nullptr},
                 {"COMSPEC a bare name", &relative},
                 {"COMSPEC a folder", &folder_name},
                 {"COMSPEC a file that is not there", &missing}};
    const std::string fake = read_file(windows_helper("fake_shell"));
    for (const auto& c : cases) {
        fs::remove_all(folder_);
        fs::create_directory(folder_);
        fs::remove(log_);
        write_pairs(3);
        write("cmd.exe", fake);
        write("cmd.com", fake);
        RunOptions options;
        options.program = with_comspec(c.comspec);
        const Outcome outcome = run("3", options);
        EXPECT_EQ(outcome.status, 0) << c.title << ": " << outcome.errors;
        Folder expected = numbered_pairs(3);
        expected[".info"] = info_text("3");
        expected["cmd.exe"] = fake;
        expected["cmd.com"] = fake;
        EXPECT_EQ(folder(), expected) << c.title;
        EXPECT_FALSE(fs::exists(log_)) << c.title << ": the folder's program ran: "
                                       << read_file(log_);
    }
}

// An interpreter that cannot be started is named with the reason, every file
// of its line is reported, and the exit status tells.
TEST_F(WindowsRun, AnInterpreterThatCannotBeStartedIsNamedWithTheReason)
{
    write_pairs(2);
    write(".info", "old info");
    const fs::path not_a_program = scratch_ / "not-a-program.exe";
    std::ofstream(not_a_program) << "this is text";
    const std::string comspec = windows_path(not_a_program);
    RunOptions options;
    options.program = with_comspec(&comspec);
    const Folder before = folder();
    const Outcome outcome = run("2", options);
    EXPECT_EQ(outcome.status, 1);
    const std::vector<std::string> lines = lines_of(outcome.errors);
    ASSERT_EQ(lines.size(), 6u) << outcome.errors;
    EXPECT_EQ(lines[0].rfind("ren: could not start the command interpreter " + comspec + ": ", 0),
              0u)
        << lines[0];
    EXPECT_GT(lines[0].size(), ("ren: could not start the command interpreter " + comspec + ": ")
                                   .size())
        << "no reason given: " << lines[0];
    EXPECT_EQ(lines[0].find("%1"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "ren: sample.in was not renamed to .1.in: the command interpreter could "
                        "not be started");
    EXPECT_EQ(lines[4], "ren: test2.out was not renamed to .2.out: the command interpreter "
                        "could not be started");
    EXPECT_EQ(lines[5], "ren: not renamed: 4 of 4 files");
    Folder expected = before;
    expected[".info"] = info_text("2");
    EXPECT_EQ(folder(), expected);
}

// Lines of many commands, with a missing file and a taken new name in the
// first line and in the last: every other file is renamed, and the failures
// are reported in command order, after what the interpreter said.
TEST_F(WindowsRun, EveryLineOfManyIsJudgedFileByFile)
{
    const int count = 300;
    write_pairs(count);
    fs::remove(folder_ / "test20.out");
    write(".21.in", "taken early");
    fs::remove(folder_ / "test290.out");
    write(".291.in", "taken late");
    const Outcome outcome = run(std::to_string(count));
    EXPECT_EQ(outcome.status, 1);
    std::vector<std::string> reports;
    for (const std::string& line : lines_of(outcome.errors)) {
        if (line.rfind("ren: ", 0) == 0) {
            reports.push_back(line);
        }
    }
    EXPECT_EQ(reports, (std::vector<std::string>{
                           "ren: test20.out was not renamed to .20.out: there is no such file",
                           "ren: test21.in was not renamed to .21.in: the new name is already taken",
                           "ren: test290.out was not renamed to .290.out: there is no such file",
                           "ren: test291.in was not renamed to .291.in: the new name is already "
                           "taken",
                           "ren: not renamed: 4 of 600 files"}))
        << outcome.errors;
    // The interpreter's own words for the taken name come before the program's.
    EXPECT_LT(outcome.errors.find("File already exists"), outcome.errors.find("ren: test21.in"));
    Folder expected = numbered_pairs(count);
    expected.erase(".20.out");
    expected.erase(".290.out");
    expected[".21.in"] = "taken early";
    expected["test21.in"] = "input of 21";
    expected[".291.in"] = "taken late";
    expected["test291.in"] = "input of 291";
    expected[".info"] = info_text(std::to_string(count));
    EXPECT_EQ(folder(), expected);
}

// Windows names are the same file whatever their case: a "Sample.IN" is
// renamed by "ren sample.in .1.in", and the run counts it as renamed.
TEST_F(WindowsRun, NamesThatDifferOnlyInCaseAreTheSameFile)
{
    write("Sample.IN", "input of 1");
    write("SAMPLE.out", "output of 1");
    const Outcome outcome = run("1");
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    Folder expected = numbered_pairs(1);
    expected[".info"] = info_text("1");
    EXPECT_EQ(folder(), expected);
}

// Windows reads the manifest (run as the invoker, so no file
// virtualization; the Windows versions it was made for) and the version of
// the program under test, which is unpacked from the zip, and of the built one.
TEST_F(WindowsRun, TheProgramCarriesItsManifestAndVersion)
{
    const std::string version = setting("REN_VERSION");
    ASSERT_FALSE(version.empty()) << "REN_VERSION is not set";
    for (const std::string& program :
         {setting("REN_WINDOWS_EXE"), setting("REN_WINDOWS_BUILT_EXE")}) {
        const fs::path shown = scratch_ / "resources";
        const std::string command = "wine " + quoted_for_shell(windows_helper("show_resources")) +
                                    " " + quoted_for_shell(program) + " > " +
                                    quoted_for_shell(shown.string()) + " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << program << ": " << read_file(shown);
        std::string text;
        for (const std::string& line : lines_of(read_file(shown))) {
            text += line + "\n";
        }
        for (const std::string& wanted :
             {std::string("<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"),
              std::string("{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"), // Windows 7
              std::string("{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"), // 8
              std::string("{1f676c76-80e1-4239-95bb-83d0f6d0da78}"), // 8.1
              std::string("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"), // 10 and 11
              "FileVersion: " + version + "\n", "ProductVersion: " + version + "\n",
              std::string("ProductName: ren\n"),
              std::string("FileDescription: Gives a folder of test cases the judge's numbered names\n"),
              std::string("LegalCopyright: Copyright (c) 2026 the ren authors. MIT License.\n")}) {
            EXPECT_NE(text.find(wanted), std::string::npos) << program << " lacks " << wanted
                                                            << " in:\n" << text;
        }
    }
}

// File systems that offer neither an atomic no-replace rename nor hard links,
// as on USB sticks: FAT and exFAT through FUSE, each mounted for its case from
// an image file of its own and unmounted again.
struct FuseMount {
    const char* title;
    std::vector<std::pair<const char*, const char*>> needs; // commands, and the Debian package of each
    const char* mount;              // shell commands; $img is the image, $mnt the folder
    const char* unmount;
};

const FuseMount fuse_mounts[] = {
    {"FAT through fusefat",
     {{"mkfs.fat", "dosfstools"}, {"fusefat", "fusefat"}},
     "truncate -s 16M \"$img\" && mkfs.fat \"$img\" >/dev/null &&"
     " fusefat -o rw+ \"$img\" \"$mnt\" >/dev/null 2>&1",
     "umount \"$mnt\""},
    // exfat-fuse needs a block device, so the image goes through a loop device.
    {"exFAT through exfat-fuse",
     {{"mkfs.exfat", "exfatprogs"}, {"mount.exfat-fuse", "exfat-fuse"}, {"losetup", "mount"}},
     "truncate -s 16M \"$img\" && mkfs.exfat \"$img\" >/dev/null &&"
     " losetup -f --show \"$img\" > \"$img.device\" &&"
     " { mount.exfat-fuse \"$(cat \"$img.device\")\" \"$mnt\" >/dev/null 2>&1 ||"
     " { losetup -d \"$(cat \"$img.device\")\"; exit 1; }; }",
     "umount \"$mnt\" && losetup -d \"$(cat \"$img.device\")\""},
};

// Why the FUSE cases cannot run here, or empty when they can.
std::string why_fuse_cannot_run(const FuseMount& mount)
{
    if (geteuid() != 0) {
        return "mounting a file system needs root";
    }
    if (!fs::exists("/dev/fuse")) {
        return "there is no /dev/fuse";
    }
    for (const auto& [command, package] : mount.needs) {
        if (std::system(("command -v " + std::string(command) + " >/dev/null").c_str()) != 0) {
            return std::string(command) + " is not installed (Debian package " + package + ")";
        }
    }
    return {};
}

// Runs one of a mount's shell commands for the image and folder given.
int run_mount_command(const char* commands, const fs::path& image, const fs::path& folder)
{
    const std::string command = "img=" + quoted_for_shell(image.string()) +
                                " mnt=" + quoted_for_shell(folder.string()) + "; " + commands;
    return std::system(command.c_str());
}

// Unmounts when the case ends, however it ends.
struct Mounted {
    const FuseMount& mount;
    fs::path image;
    fs::path folder;
    ~Mounted() { EXPECT_EQ(run_mount_command(mount.unmount, image, folder), 0) << mount.title; }
};

TEST_F(RenRun, FileSystemsWithoutHardLinksOrANoReplaceRenameRenameAndNeverReplace)
{
    if (on_windows()) {
        GTEST_SKIP() << "these cases are for the native stand-in";
    }
    for (const FuseMount& mount : fuse_mounts) {
        const std::string why = why_fuse_cannot_run(mount);
        if (!why.empty()) {
            if (setting("CI") == "true") {
                ADD_FAILURE() << mount.title << " cannot run, and CI may skip nothing: " << why;
            } else {
                std::printf("[  SKIPPED ] %s: %s\n", mount.title, why.c_str());
            }
            continue;
        }
        const fs::path tests_folder = folder_;
        const fs::path mount_folder = scratch_ / "mounted";
        fs::create_directory(mount_folder);
        const fs::path image = scratch_ / "image";
        ASSERT_EQ(run_mount_command(mount.mount, image, mount_folder), 0) << mount.title;
        {
            const Mounted mounted{mount, image, mount_folder};
            folder_ = mount_folder;
            write_pairs(3);
            write(".2.in", "taken");

            const Outcome outcome = run("3");
            EXPECT_EQ(outcome.status, 1) << mount.title << ": " << outcome.errors;
            EXPECT_EQ(outcome.errors, "A file of the new name already exists.\n"
                                      "ren: test2.in was not renamed to .2.in\n"
                                      "ren: not renamed: 1 of 6 files\n")
                << mount.title;
            Folder expected = numbered_pairs(3);
            expected[".2.in"] = "taken";
            expected["test2.in"] = "input of 2";
            expected[".info"] = info_text("3");
            EXPECT_EQ(folder(), expected) << mount.title;

            // A second run replaces ".info" there too, and loses nothing.
            const Outcome second = run("3");
            EXPECT_EQ(second.status, 1) << mount.title << ": " << second.errors;
            EXPECT_TRUE(says(second, "not renamed: 6 of 6 files")) << second.errors;
            EXPECT_EQ(folder(), expected) << mount.title;
        }
        folder_ = tests_folder;
        fs::remove(mount_folder);
        fs::remove(image);
    }
}

} // namespace
