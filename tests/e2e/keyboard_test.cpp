// End-to-end cases of what a person meets at the keyboard: arguments that
// never act, the prompt at a terminal, count files saved by Windows editors
// and shells, and a run interrupted part-way.

#include "harness.hpp"

#include <fstream>
#include <vector>

#include <unistd.h>

namespace {

// Asking for help or the version, or giving any argument, never reads the
// count nor touches the folder, even with a count on standard input.
TEST_F(RenRun, ArgumentsAreAnsweredOrRefusedAndNeverActedOn)
{
    const std::string version = setting("REN_VERSION");
    ASSERT_FALSE(version.empty()) << "REN_VERSION is not set";
    struct Case {
        const char* arguments;
        int status;
        std::string output; // how standard output starts
        std::string errors; // how standard error starts
    };
    // On Windows the program is shown as it must be typed in cmd.
    const std::string typed = on_windows() ? ".\\ren.exe" : "ren";
    const std::string usage = "Usage: " + typed + " [-n] [-v] [FOLDER] < COUNT\n";
    const std::string not_a_folder = "' is not a folder to work in (No such file or directory); "
                                     "the count comes on standard input, as in: echo ";
    const Case cases[] = {
        {"--help", 0, usage, ""},
        {"-h", 0, usage, ""},
        {"--version", 0, "ren ", ""},
        {"5", 2, "", "ren: '5" + not_a_folder + "5 | " + typed + "; nothing was changed\n"},
        {"a b", 2, "",
         "ren: unexpected argument 'b': ren takes the options -n and -v and at most one folder, "
         "and reads the count from standard input, as in: echo 12 | " + typed + "\n"
         "Try '" + typed + " --help' for more information.\n"},
        {"--help 5", 2, "", "ren: unexpected argument '5'"},
        {"-n --help", 2, "", "ren: unexpected argument '--help'"},
        {"-v 5", 2, "", "ren: '5" + not_a_folder + "5 | " + typed + "; nothing was changed\n"},
        {"-x", 2, "", "ren: unexpected argument '-x'"},
        {"-nx", 2, "", "ren: unexpected argument '-nx'"},
        {"--", 2, "", "ren: unexpected argument '--'"},
        {"'/?'", on_windows() ? 0 : 2, on_windows() ? usage : "",
         on_windows() ? "" : "ren: '/?" + not_a_folder + "12 | ren FOLDER; nothing was changed\n"},
    };
    write_pairs(2);
    const Folder before = folder();
    for (const Case& c : cases) {
        RunOptions options;
        options.arguments = c.arguments;
        const Outcome outcome = run("2", options);
        EXPECT_EQ(outcome.status, c.status) << c.arguments << ": " << outcome.errors;
        // Windows programs end their lines with CR LF.
        std::string output;
        for (const std::string& line : lines_of(outcome.output)) {
            output += line + "\n";
        }
        std::string errors;
        for (const std::string& line : lines_of(outcome.errors)) {
            errors += line + "\n";
        }
        EXPECT_EQ(output.rfind(c.output, 0), 0u) << c.arguments << ": " << output;
        EXPECT_EQ(errors.rfind(c.errors, 0), 0u) << c.arguments << ": " << errors;
        if (c.errors.empty()) {
            EXPECT_EQ(errors, "") << c.arguments;
        } else {
            EXPECT_EQ(output, "") << c.arguments;
        }
        EXPECT_EQ(folder(), before) << c.arguments;
    }
    RunOptions options;
    options.arguments = "--version";
    EXPECT_EQ(lines_of(run("2", options).output),
              (std::vector<std::string>{"ren " + version,
                                        "Copyright (c) 2026 the ren authors. MIT License: see "
                                        "LICENSE."}));
}

// Where a person types the count, a prompt asks for it; piped or redirected,
// standard error stays empty (as WholeFoldersAreRenamedAndTheInfoFileWritten
// shows).
TEST_F(RenRun, APromptAsksForTheCountOnlyAtATerminal)
{
    if (on_windows()) {
        // Seen by hand: the prompt shows, and a count typed once the console
        // is up is read; typed before, the terminal has already turned its
        // Enter into a line end, which wine's console does not take.
        GTEST_SKIP() << "wine's console takes typed input only once it is set up";
    }
    if (!skip_unless(std::system("command -v script >/dev/null") == 0,
                     "script is not installed (Debian package bsdutils)")) {
        return;
    }
    write_pairs(2);
    // script gives the program a pseudo-terminal as its standard input and
    // output, and types what comes on its own standard input: the count and
    // Enter (a carriage return, which the terminal turns into a line end).
    RunOptions options;
    options.program = "script -qec " + quoted_for_shell(setting("REN_PROGRAM") + " 2>&1") +
                      " /dev/null";
    const Outcome outcome = run("2\r", options);
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_NE(outcome.output.find("Test count: "), std::string::npos) << outcome.output;
    EXPECT_EQ(folder(), converted_folder(2));

    // The input ends at the prompt (Ctrl-D): the refusal starts a line of
    // its own, not the prompt's.
    const Folder converted = folder();
    const Outcome ended = run("\x04", options);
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
    const Outcome outcome = run("", full);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(program_lines(outcome),
              (std::vector<std::string>{"ren: could not write the help: No space left on device"}));
}

// Count files as Notepad and PowerShell save them.
TEST_F(RenRun, CountFilesFromWindowsEditorsAreRead)
{
    struct Case {
        const char* title;
        std::string bytes;
    };
    const Case cases[] = {
        {"UTF-8 with a byte-order mark", "\xef\xbb\xbf" "3\r\n"},
        {"UTF-16, little-endian", std::string("\xff\xfe" "3\0\r\0\n\0", 8)},
        {"UTF-16, big-endian", std::string("\xfe\xff\0" "3\0\r\0\n", 8)},
    };
    for (const Case& c : cases) {
        fs::remove_all(folder_);
        fs::create_directory(folder_);
        write_pairs(3);
        const Outcome outcome = run(c.bytes);
        EXPECT_EQ(outcome.status, 0) << c.title << ": " << outcome.errors;
        EXPECT_EQ(outcome.errors, "") << c.title;
        EXPECT_EQ(folder(), converted_folder(3)) << c.title;
    }
}

// A count file saved as UTF-16 without its byte-order mark reads as a digit
// and a NUL byte: refused, saying so and how to save it instead, with
// nothing changed.
TEST_F(RenRun, ACountInUtf16WithoutItsByteOrderMarkIsRefused)
{
    write_pairs(12);
    const Folder before = folder();
    const Outcome outcome = run(std::string("1\0" "2\0\r\0\n\0", 8));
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
TEST_F(RenRun, AnInterruptedRunKeepsItsReportsAndIsFinishedByTheNext)
{
    if (!fault_injection_ready()) {
        return;
    }
    const int count = 2000;
    struct Case {
        const char* signal;
        int status;
    };
    for (const Case c : {Case{"SIGINT", 130}, Case{"SIGTERM", 143}, Case{"SIGHUP", 129}}) {
        fs::remove_all(folder_);
        fs::create_directory(folder_);
        write_pairs(count);
        // Failures before the signal, whose lines must not be lost.
        fs::remove(folder_ / "test20.in");
        fs::remove(folder_ / "test30.out");
        RunOptions options;
        options.wrapper = std::string("strace -qq -o /dev/null -e trace=renameat2 "
                                      "-e inject=renameat2:signal=") +
                          c.signal + ":when=300";
        const Outcome outcome = run(std::to_string(count), options);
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
        const Outcome second = run(std::to_string(count));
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

// Interrupted at its first rename in a half-done folder (pairs 2-5 renamed
// already), the run counts every file that has its new name, the ones it
// left out included.
TEST_F(RenRun, AnInterruptedHalfDoneRunCountsEveryFileWithItsNewName)
{
    if (!fault_injection_ready()) {
        return;
    }
    write_pairs(1);
    for (const auto& [name, content] : numbered_pairs(5, 2)) {
        write(name, content);
    }
    RunOptions options;
    options.wrapper = "strace -qq -o /dev/null -e trace=renameat2 "
                      "-e inject=renameat2:signal=SIGINT:when=1";
    const Outcome outcome = run("5", options);
    EXPECT_EQ(outcome.status, 130) << outcome.errors;
    EXPECT_EQ(lines_of(outcome.errors),
              (std::vector<std::string>{"ren: interrupted: 9 of 10 files have their new names; "
                                        "running ren again with the same count finishes the "
                                        "folder"}));
    EXPECT_EQ(numbered_files(folder()), 9u);
}

} // namespace
