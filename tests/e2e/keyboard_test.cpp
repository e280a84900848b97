// End-to-end cases of what a person meets at the keyboard: arguments that
// never act, the prompt at a terminal, count files saved by Windows editors
// and shells, and a run interrupted part-way.

#include "harness.hpp"

#include <fstream>
#include <ostream>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

// Asking for help or the version, or giving any argument, never reads the
// count nor touches the folder, even with a count on standard input. In the
// texts, {ren} is the program as it must be typed (.\\ren.exe in cmd), and
// {usage} the first line of the usage.
enum class Where { both, native, windows };

struct ArgumentCase {
    const char* title;
    const char* arguments;
    Where where;
    int status;
    const char* output; // how standard output starts
    const char* errors; // how standard error starts
};

void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.arguments; }

class Arguments : public RenRun, public testing::WithParamInterface<ArgumentCase> {};

std::string filled_in(std::string text)
{
    const std::string typed = on_windows() ? ".\\ren.exe" : "ren";
    for (const auto& [mark, value] : {std::pair<std::string, std::string>{
                                          "{usage}", "Usage: {ren} [-n] [-v] [FOLDER] < COUNT\n"},
                                      std::pair<std::string, std::string>{"{ren}", typed}}) {
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark)) {
            text.replace(at, mark.size(), value);
        }
    }
    return text;
}

TEST_P(Arguments, AreAnsweredOrRefusedAndNeverActedOn)
{
    const ArgumentCase& c = GetParam();
    if ((c.where == Where::native && on_windows()) ||
        (c.where == Where::windows && !on_windows())) {
        GTEST_SKIP() << "a case of the other platform";
    }
    write_pairs(2);
    const Folder before = folder();
    RunOptions options;
    options.arguments = c.arguments;
    const RunResult outcome = run("2", options);
    EXPECT_EQ(outcome.status, c.status) << outcome.errors;
    // Windows programs end their lines with CR LF.
    const std::string output = with_lf_line_ends(outcome.output);
    const std::string errors = with_lf_line_ends(outcome.errors);
    EXPECT_EQ(output.rfind(filled_in(c.output), 0), 0u) << output;
    EXPECT_EQ(errors.rfind(filled_in(c.errors), 0), 0u) << errors;
    if (c.errors[0] == '\0') {
        EXPECT_EQ(errors, "");
    } else {
        EXPECT_EQ(output, "");
    }
    EXPECT_EQ(folder(), before);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, Arguments,
    testing::Values(
        ArgumentCase{"help", "--help", Where::both, 0, "{usage}", ""},
        ArgumentCase{"short help", "-h", Where::both, 0, "{usage}", ""},
        ArgumentCase{"version", "--version", Where::both, 0, "ren ", ""},
        ArgumentCase{"a count as the argument", "5", Where::both, 2, "",
                     "ren: '5' is not a folder to work in (No such file or directory); the count "
                     "comes on standard input, as in: echo 5 | {ren}; nothing was changed\n"},
        ArgumentCase{
            "two folders", "a b", Where::both, 2, "",
            "ren: unexpected argument 'b': ren takes the options -n and -v and at most one "
            "folder, and reads the count from standard input, as in: echo 12 | {ren}\n"
            "Try '{ren} --help' for more information.\n"},
        ArgumentCase{"help and more", "--help 5", Where::both, 2, "",
                     "ren: unexpected argument '5'"},
        ArgumentCase{"an option and help", "-n --help", Where::both, 2, "",
                     "ren: unexpected argument '--help'"},
        ArgumentCase{"an option and a count", "-v 5", Where::both, 2, "",
                     "ren: '5' is not a folder to work in"},
        ArgumentCase{"an unknown option", "-x", Where::both, 2, "",
                     "ren: unexpected argument '-x'"},
        ArgumentCase{"known and unknown letters", "-nx", Where::both, 2, "",
                     "ren: unexpected argument '-nx'"},
        ArgumentCase{"the end of options", "--", Where::both, 2, "",
                     "ren: unexpected argument '--'"},
        ArgumentCase{"slash question mark natively", "'/?'", Where::native, 2, "",
                     "ren: '/?' is not a folder to work in (No such file or directory); the count "
                     "comes on standard input, as in: echo 12 | ren FOLDER; nothing was changed\n"},
        ArgumentCase{"slash question mark on Windows", "'/?'", Where::windows, 0, "{usage}", ""}),
    ByTitle());

TEST_F(RenRun, TheVersionNamesTheProgramAndItsLicense)
{
    const std::string version = setting("REN_VERSION");
    ASSERT_FALSE(version.empty()) << "REN_VERSION is not set";
    RunOptions options;
    options.arguments = "--version";
    EXPECT_EQ(lines_of(run("2", options).output),
              (std::vector<std::string>{"ren " + version,
                                        "Copyright (c) 2026 the ren authors. MIT License: see "
                                        "LICENSE."}));
}

// Where a person types the count, a prompt asks for it; piped or redirected,
// standard error stays empty (as WholeFolders.AreRenamedAndTheInfoFileWritten
// shows). Natively only: under wine the prompt shows and a count typed once
// the console is up is read (seen by hand), but one typed before has had its
// Enter turned into a line end by the terminal, which wine's console does
// not take.
TEST_F(NativeRun, APromptAsksForTheCountOnlyAtATerminal)
{
    if (!skip_unless(std::system("command -v script >/dev/null") == 0,
                     "script is not installed (Debian package bsdutils)")) {
        return;
    }
    write_pairs(2);
    // script gives the program a pseudo-terminal as its standard input and
    // output, and types what comes on its own standard input: the count and
    // Enter (a carriage return, which the terminal turns into a line end).
    RunOptions options;
    options.program =
        "script -qec " + quoted_for_shell(setting("REN_PROGRAM") + " 2>&1") + " /dev/null";
    const RunResult outcome = run("2\r", options);
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_NE(outcome.output.find("Test count: "), std::string::npos) << outcome.output;
    EXPECT_EQ(folder(), converted_folder(2));

    // The input ends at the prompt (Ctrl-D): the refusal starts a line of
    // its own, not the prompt's.
    const Folder converted = folder();
    const RunResult ended = run("\x04", options);
    EXPECT_EQ(ended.status, 2) << ended.output;
    EXPECT_NE(ended.output.find("Test count: \r\nren: expected the test count"), std::string::npos)
        << ended.output;
    EXPECT_EQ(folder(), converted);
}

// Help that cannot be written is said on standard error, with exit status 2.
TEST_F(RenRun, HelpThatCannotBeWrittenIsSaidSo)
{
    if (!skip_unless(fs::exists("/dev/full"), "this system has no /dev/full")) {
        return;
    }
    RunOptions full;
    full.program = "sh -c " + quoted_for_shell(setting("REN_PROGRAM") + " --help > /dev/full");
    const RunResult outcome = run("", full);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(program_lines(outcome),
              (std::vector<std::string>{"ren: could not write the help: No space left on device"}));
}

// Count files as Notepad and PowerShell save them.
struct CountFileCase {
    const char* title;
    std::string bytes;
};

void PrintTo(const CountFileCase& c, std::ostream* os) { *os << c.title; }

class CountFilesFromWindowsEditors : public RenRun,
                                     public testing::WithParamInterface<CountFileCase> {};

TEST_P(CountFilesFromWindowsEditors, AreRead)
{
    write_pairs(3);
    const RunResult outcome = run(GetParam().bytes);
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(outcome.errors, "");
    EXPECT_EQ(folder(), converted_folder(3));
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, CountFilesFromWindowsEditors,
    testing::Values(CountFileCase{"UTF-8 with a byte-order mark", "\xef\xbb\xbf"
                                                                  "3\r\n"},
                    CountFileCase{"UTF-16, little-endian", std::string("\xff\xfe"
                                                                       "3\0\r\0\n\0",
                                                                       8)},
                    CountFileCase{"UTF-16, big-endian", std::string("\xfe\xff\0"
                                                                    "3\0\r\0\n",
                                                                    8)}),
    ByTitle());

// A count file saved as UTF-16 without its byte-order mark reads as a digit
// and a NUL byte: refused, saying so and how to save it instead, with
// nothing changed.
TEST_F(RenRun, ACountInUtf16WithoutItsByteOrderMarkIsRefused)
{
    write_pairs(12);
    const Folder before = folder();
    const RunResult outcome = run(std::string("1\0"
                                              "2\0\r\0\n\0",
                                              8));
    EXPECT_EQ(outcome.status, 2) << outcome.errors;
    EXPECT_EQ(lines_of(outcome.errors),
              (std::vector<std::string>{
                  "ren: expected the test count on standard input: a whole number from 1 to "
                  "2147483647, but read \"1\\x002\\x00\", which is not a number (it looks like "
                  "UTF-16 text saved without a byte-order mark; save the count as ASCII or UTF-8 "
                  "text, or as UTF-16 with its byte-order mark, as PowerShell's > does); nothing "
                  "was changed"}));
    EXPECT_EQ(folder(), before);
}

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
        options.wrapper = under_strace(std::string("-o /dev/null -e trace=renameat2 "
                                                   "-e inject=renameat2:signal=") +
                                       c.signal + ":when=300");
        const RunResult outcome = run(std::to_string(count), options);
        EXPECT_EQ(outcome.status, c.status) << c.signal << ": " << outcome.errors;
        EXPECT_EQ(lines_of(outcome.errors),
                  (std::vector<std::string>{
                      "ren: test20.in was not renamed to .20.in: there is no such file",
                      "ren: test30.out was not renamed to .30.out: there is no such file",
                      "ren: interrupted: 298 of 4000 files have their new names; running ren "
                      "again with the same count finishes the folder"}))
            << c.signal;
        // Every file under one of its names, the first 300 commands done.
        const Folder after = folder();
        const std::size_t numbered = numbered_files(after);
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
    for (const auto& [name, content] : numbered_pairs(5, 2)) {
        write(name, content);
    }
    RunOptions options;
    options.wrapper = under_strace("-o /dev/null -e trace=renameat2 "
                                   "-e inject=renameat2:signal=SIGINT:when=1");
    const RunResult outcome = run("5", options);
    EXPECT_EQ(outcome.status, 130) << outcome.errors;
    EXPECT_EQ(lines_of(outcome.errors),
              (std::vector<std::string>{"ren: interrupted: 9 of 10 files have their new names; "
                                        "running ren again with the same count finishes the "
                                        "folder"}));
    EXPECT_EQ(numbered_files(folder()), 9u);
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
    options.wrapper = under_strace("-o /dev/null -e trace=renameat2 "
                                   "-e inject=renameat2:signal=SIGINT:when=39");
    const RunResult outcome = run("50", options);
    EXPECT_EQ(outcome.status, 130) << outcome.errors;
    EXPECT_EQ(lines_of(outcome.errors),
              (std::vector<std::string>{
                  "ren: test20.in was not renamed to .20.in: there is no such file",
                  "ren: interrupted: 38 of 100 files have their new names; running ren again "
                  "with the same count finishes the folder"}));
    EXPECT_EQ(numbered_files(folder()), 38u);
}

} // namespace
