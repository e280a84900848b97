// End-to-end cases of the command line: options and arguments answered or
// refused and never acted on, the version, and help that cannot be written.

#include "harness.hpp"

#include <ostream>
#include <vector>

namespace {

// Asking for help or the version, or giving any argument, never reads the
// count nor touches the folder, even with a count on standard input. In the
// texts, {ren} is the program as it must be typed (.\\ren.exe in cmd), and
// {usage} the first line of the usage.
enum class Where { both, native, windows };

// True when a case of where is not for the platform under test.
bool for_the_other_platform(Where where)
{
    return (where == Where::native && on_windows()) || (where == Where::windows && !on_windows());
}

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
    for (const auto& [mark, value] :
         {std::pair<std::string, std::string>{
              "{usage}",
              "Usage: {ren} [-n] [-v] [--zeros] [--from LAYOUT] [--] [FOLDER...] < COUNT...\n"},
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
    if (for_the_other_platform(c.where)) {
        GTEST_SKIP() << "a case of the other platform";
    }
    write_pairs(2);
    const Folder before = folder();
    RunOptions options;
    options.arguments = c.arguments;
    const RunResult result = run("2", options);
    EXPECT_EQ(result.status, c.status) << result.errors;
    // Windows programs end their lines with CR LF.
    const std::string output = with_lf_line_ends(result.output);
    const std::string errors = with_lf_line_ends(result.errors);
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
        ArgumentCase{"long help", "--help", Where::both, 0, "{usage}", ""},
        ArgumentCase{"short help", "-h", Where::both, 0, "{usage}", ""},
        ArgumentCase{"version", "--version", Where::both, 0, "ren ", ""},
        ArgumentCase{"a count as the argument", "5", Where::both, 2, "",
                     "ren: '5' is not a folder to work in (No such file or directory); the count "
                     "comes on standard input, as in: echo 5 | {ren}; nothing was changed\n"},
        // Every argument is a folder before any folder is changed.
        ArgumentCase{"two folders that are not there", "a b", Where::both, 2, "",
                     "ren: 'a' is not a folder to work in (No such file or directory); the "
                     "count comes on standard input, as in: echo 12 | {ren} FOLDER; nothing was "
                     "changed\n"},
        ArgumentCase{"the folder and one that is not there", ". b", Where::both, 2, "",
                     "ren: 'b' is not a folder to work in (No such file or directory); the "
                     "count comes on standard input, as in: echo 12 | {ren} FOLDER; nothing was "
                     "changed\n"},
        // Where no count is read, the line says nothing of one, but that
        // the option reads none where a number was given.
        ArgumentCase{"with auto, a folder that is not there", "-a . b", Where::both, 2, "",
                     "ren: 'b' is not a folder to work in (No such file or directory); nothing "
                     "was changed\n"},
        ArgumentCase{"with auto, a count", "-a 5", Where::both, 2, "",
                     "ren: '5' is not a folder to work in (No such file or directory); --auto "
                     "reads no count: it takes the count each folder offers; nothing was "
                     "changed\n"},
        ArgumentCase{"with undo, a count", "-u 5", Where::both, 2, "",
                     "ren: '5' is not a folder to work in (No such file or directory); --undo "
                     "reads no count; nothing was changed\n"},
        ArgumentCase{"with the check, a count", "--check 5", Where::both, 2, "",
                     "ren: '5' is not a folder to work in (No such file or directory); --check "
                     "reads no count: it checks the count .info holds; nothing was changed\n"},
        ArgumentCase{
            "among folders, an unknown option", ". -x .", Where::both, 2, "",
            "ren: unexpected argument '-x': ren takes the options -n, -v, -u, -a, --check, "
            "--zeros and --from LAYOUT, or -h, "
            "--help or --version alone, and the folders to work in, and reads the count from "
            "standard input, as in: echo 12 | {ren}\n"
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
        ArgumentCase{"an option after the end of options", "-- -n", Where::both, 2, "",
                     "ren: '-n' is not a folder to work in (No such file or directory)"},
        // Options that do not go together are named as typed, and the
        // folder is not looked at.
        ArgumentCase{"a check and a long preview", "--check --dry-run nosuch", Where::both, 2, "",
                     "ren: --check does not go with --dry-run\n"
                     "Try '{ren} --help' for more information.\n"},
        ArgumentCase{"an undo and the count offered", "-u -a", Where::both, 2, "",
                     "ren: -u does not go with -a\n"
                     "Try '{ren} --help' for more information.\n"},
        ArgumentCase{"each file of a check", "-v --check", Where::both, 2, "",
                     "ren: -v does not go with --check\n"},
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
                                        "Copyright (c) 2026 the ren authors. Free software "
                                        "under the MIT License,",
                                        "whose text comes with every copy of ren."}));
}

// Help that cannot be written is said on standard error, with exit status 2.
TEST_F(RenRun, HelpThatCannotBeWrittenIsSaidSo)
{
    if (!skip_unless(fs::exists("/dev/full"), "this system has no /dev/full")) {
        return;
    }
    RunOptions full;
    full.program = "sh -c " + quoted_for_shell(setting("REN_PROGRAM") + " --help > /dev/full");
    const RunResult result = run("", full);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(program_lines(result),
              (std::vector<std::string>{"ren: could not write the help: No space left on device"}));
}

// Outputs and inputs that cannot be used are said so, with exit status 2,
// and the folder is left as it is; a reader that has gone is no failure to
// report, and a stream closed that the answer does not use is no reason to
// refuse. In the commands, {ren} stands for the program.
struct UnusableCase {
    const char* title;
    const char* command; // run by bash, with pipefail
    Where where;
    const char* line; // the one line on standard error, or null for none
    int status = 2;
};

void PrintTo(const UnusableCase& c, std::ostream* os) { *os << c.title; }

class UnusableStreams : public RenRun, public testing::WithParamInterface<UnusableCase> {};

TEST_P(UnusableStreams, AreSaidSoAndChangeNothing)
{
    const UnusableCase& c = GetParam();
    if (for_the_other_platform(c.where)) {
        GTEST_SKIP() << "a case of the other platform";
    }
    write_pairs(2);
    const Folder before = folder();
    std::string command = c.command;
    const std::string mark = "{ren}";
    command.replace(command.find(mark), mark.size(), setting("REN_PROGRAM"));
    RunOptions options;
    options.program = "bash -c " + quoted_for_shell("set -o pipefail; " + command);
    const RunResult result = run("2\n", options);
    EXPECT_EQ(result.status, c.status) << result.errors;
    EXPECT_EQ(program_lines(result),
              c.line == nullptr ? std::vector<std::string>{} : std::vector<std::string>{c.line});
    EXPECT_EQ(folder(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, UnusableStreams,
    testing::Values(
        UnusableCase{"the preview with standard output closed", "{ren} -n >&-", Where::both,
                     "ren: could not write the preview: Bad file descriptor"},
        UnusableCase{"the help with standard output closed", "{ren} --help >&-", Where::both,
                     "ren: could not write the help: Bad file descriptor"},
        UnusableCase{"the version with standard output closed", "{ren} --version >&-", Where::both,
                     "ren: could not write the version: Bad file descriptor"},
        UnusableCase{"the version to a full device", "{ren} --version > /dev/full", Where::both,
                     "ren: could not write the version: No space left on device"},
        UnusableCase{"the help with standard input closed", "{ren} --help <&- > /dev/null",
                     Where::both, nullptr, 0},
        // The reader is gone well before the program writes.
        UnusableCase{"the help to a reader that has gone", "(sleep 0.5; {ren} --help) | true",
                     Where::both, nullptr},
        UnusableCase{"the preview to a reader that has gone", "(sleep 0.5; {ren} -n) | true",
                     Where::both, nullptr},
        UnusableCase{"standard input a folder", "{ren} < .", Where::native,
                     "ren: could not read standard input: Is a directory; nothing was changed"}),
    ByTitle());

} // namespace
