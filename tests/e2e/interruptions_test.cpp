// End-to-end cases of a run interrupted part-way: by a signal, in a
// half-done folder, and during a failed rename.

#include "harness.hpp"

#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

// A signal in the middle of a run: the command in hand ends, no other
// starts, every report made so far is written out, and the last line says
// how far it got; every file is under exactly one of its names, and a second
// run finishes the folder. The signal is sent by strace at the 300th rename.
struct SignalCase {
    const char* title;
    const char* signal;
    int status;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.signal; }

class NativeInterruptedRun : public NativeRun, public testing::WithParamInterface<SignalCase> {};

TEST_P(NativeInterruptedRun, KeepsItsReportsAndIsFinishedByTheNext)
{
    if (!fault_injection_ready()) {
        return;
    }
    const int count = 2000;
    const SignalCase& c = GetParam();
    {
        write_pairs(count);
        // Failures before the signal, whose lines must not be lost.
        fs::remove(folder_ / "test20.in");
        fs::remove(folder_ / "test30.out");
        RunOptions options;
        options.wrapper = signal_at_rename(c.signal, 300);
        const RunResult result = run(std::to_string(count), options);
        EXPECT_EQ(result.status, c.status) << c.signal << ": " << result.errors;
        EXPECT_EQ(lines_of(result.errors),
                  (std::vector<std::string>{
                      "ren: test20.in was not renamed to .20.in: there is no such file",
                      "ren: test30.out was not renamed to .30.out: there is no such file",
                      "ren: interrupted: 298 of 4000 files have their new names; running ren "
                      "again with the same count finishes the folder"}))
            << c.signal;
        // Every file under one of its names, the first 300 commands done.
        const Folder after = folder();
        const std::size_t numbered = files_with_new_names(after);
        EXPECT_EQ(numbered, 298u) << c.signal;
        EXPECT_EQ(after.size(), 2u * count - 2 + 1) << c.signal;
        EXPECT_EQ(after.count(".150.out"), 1u) << c.signal;
        EXPECT_EQ(after.count("test151.in"), 1u) << c.signal;

        // The next run finishes it: the files done are left out.
        const RunResult second = run(std::to_string(count));
        EXPECT_EQ(second.status, 1) << c.signal << ": " << second.errors;
        EXPECT_EQ(lines_of(second.errors),
                  (std::vector<std::string>{
                      "ren: test20.in was not renamed to .20.in: there is no such file",
                      "ren: test30.out was not renamed to .30.out: there is no such file",
                      "ren: 298 of 4000 files already had their new names",
                      "ren: not renamed: 2 of 4000 files"}))
            << c.signal;
        Folder expected = converted_folder(count);
        expected.erase(".20.in");
        expected.erase(".30.out");
        EXPECT_EQ(folder(), expected) << c.signal;
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, NativeInterruptedRun,
                         testing::Values(SignalCase{"SIGINT", "SIGINT", 130},
                                         SignalCase{"SIGTERM", "SIGTERM", 143},
                                         SignalCase{"SIGHUP", "SIGHUP", 129}),
                         ByTitle());

// Interrupted at its first rename in a half-done folder (pairs 2-5 renamed
// already), the run counts every file that has its new name, the ones it
// left out included.
TEST_F(NativeRun, AnInterruptedHalfDoneRunCountsEveryFileWithItsNewName)
{
    if (!fault_injection_ready()) {
        return;
    }
    write_pairs(1);
    write_all(pairs_with_new_names(5, 2));
    RunOptions options;
    options.wrapper = signal_at_rename("SIGINT", 1);
    const RunResult result = run("5", options);
    EXPECT_EQ(result.status, 130) << result.errors;
    EXPECT_EQ(lines_of(result.errors),
              (std::vector<std::string>{"ren: interrupted: 9 of 10 files have their new names; "
                                        "running ren again with the same count finishes the "
                                        "folder"}));
    EXPECT_EQ(files_with_new_names(folder()), 9u);
}

// Interrupted during a rename that fails (test20.in is missing, and the
// signal comes at its command): the failure's line is still written, and
// the count in the last line is the folder's.
TEST_F(NativeRun, AnInterruptionDuringAFailedRenameStillReportsIt)
{
    if (!fault_injection_ready()) {
        return;
    }
    write_pairs(50);
    fs::remove(folder_ / "test20.in");
    RunOptions options;
    // Sample pair and pairs 2 to 19 first: test20.in's is the 39th command.
    options.wrapper = signal_at_rename("SIGINT", 39);
    const RunResult result = run("50", options);
    EXPECT_EQ(result.status, 130) << result.errors;
    EXPECT_EQ(lines_of(result.errors),
              (std::vector<std::string>{
                  "ren: test20.in was not renamed to .20.in: there is no such file",
                  "ren: interrupted: 38 of 100 files have their new names; running ren again "
                  "with the same count finishes the folder"}));
    EXPECT_EQ(files_with_new_names(folder()), 38u);
}

// An interruption during the very last command line has no next line to
// stop before: the run ends with the interruption's status all the same, so
// that a script that runs it stops too, and its line says how far it got. An
// undo then starts no further step: ".info" stays, for a second undo. The
// signal is sent by strace at the last rename.
struct LastLineCase {
    const char* title;
    std::function<void(const fs::path& folder)> setup;
    const char* arguments;
    int rename;
    std::vector<std::string> lines;
    std::function<Folder(const fs::path& folder)> after;
};

void PrintTo(const LastLineCase& c, std::ostream* os) { *os << c.title; }

class NativeInterruptedLastLine : public NativeRun,
                                  public testing::WithParamInterface<LastLineCase> {};

TEST_P(NativeInterruptedLastLine, EndsWithTheInterruptionsStatus)
{
    if (!fault_injection_ready()) {
        return;
    }
    const LastLineCase& c = GetParam();
    c.setup(folder_);
    RunOptions options;
    options.arguments = c.arguments;
    options.wrapper = signal_at_rename("SIGINT", c.rename);
    const RunResult result = run("", options);
    EXPECT_EQ(result.status, 130) << result.errors;
    EXPECT_EQ(lines_of(result.errors), c.lines);
    EXPECT_EQ(folder(), c.after(folder_));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, NativeInterruptedLastLine,
    testing::Values(
        LastLineCase{"a run",
                     [](const fs::path& folder) { write_folder(folder, pairs_with_old_names(3)); },
                     "--auto",
                     6,
                     {"ren: interrupted: 6 of 6 files have their new names; the folder is done"},
                     [](const fs::path&) { return converted_folder(3); }},
        LastLineCase{"an undo",
                     [](const fs::path& folder) { write_folder(folder, converted_folder(3)); },
                     "--undo",
                     6,
                     {"ren: interrupted: 6 of 6 files have their old names back; running ren "
                      "--undo again finishes the undo"},
                     [](const fs::path&) {
                         Folder expected = pairs_with_old_names(3);
                         expected[".info"] = info_text("3");
                         return expected;
                     }},
        LastLineCase{"the last of several folders",
                     [](const fs::path& folder) {
                         write_folder(folder / "A", pairs_with_old_names(3));
                         write_folder(folder / "B", pairs_with_old_names(3));
                     },
                     "--auto A B",
                     12,
                     {"ren: B: interrupted: 6 of 6 files have their new names; the folder is "
                      "done",
                      "ren: 2 folders: 1 done (A), 1 interrupted (B)"},
                     [](const fs::path& folder) {
                         EXPECT_EQ(listing(folder / "A"), converted_folder(3));
                         EXPECT_EQ(listing(folder / "B"), converted_folder(3));
                         return listing(folder);
                     }}),
    ByTitle());

} // namespace
