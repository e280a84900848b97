/*
 * Tests the rename run from the outside, by giving it a fake command interpreter and a memory
 * stream in place of a real shell and error output. The simpler fake records commands and picks a
 * status, which lets tests check the command text, its order and the failure count. The other fake
 * parses each command and applies it to a set of names, so that the reported outcome can be
 * compared with what happened to the files. Formatting and parsing are also tested directly, and
 * the folder fake relies on that same parser.
 */
#include "renames.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A C stream that keeps what is written to it, as the run's reports.
struct Reports {
    // Runs after the member initializers, so the null and zero set there cannot overwrite what
    // open_memstream stores. The stream keeps the addresses of data and size, which ties it to
    // this object.
    Reports() { file = open_memstream(&data, &size); }
    ~Reports()
    {
        // Closing comes first because fclose may still write to the buffer and update data. The
        // buffer then belongs to the caller and has to be freed.
        std::fclose(file);
        std::free(data);
    }
    // A copy would close the same stream and free the same buffer a second time.
    Reports(const Reports&) = delete;
    Reports& operator=(const Reports&) = delete;

    std::string str()
    {
        // data and size are only brought up to date by a flush or a close, so reading them without
        // this could miss recent output.
        std::fflush(file);
        return std::string(data, size);
    }

    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* file;
};

// A command interpreter that records the commands it is given and answers
// with a status the test chooses.
struct RecordingShell {
    std::vector<std::string> commands;
    std::set<std::string> failing; // commands that report failure

    // The lambda holds a pointer to this shell, so the shell must outlive the interpreter. The
    // second member, the lookup by name, is left empty, so a run has only the status to go by.
    Interpreter interpreter()
    {
        return Interpreter{[this](const char* command) {
                               commands.emplace_back(command);
                               return failing.count(command) != 0 ? 1 : 0;
                           },
                           {}};
    }
};

// Runs count pairs with every command succeeding and returns the commands for the caller to
// compare. It uses EXPECT because the ASSERT macros need a function that returns void.
std::vector<std::string> commands_for(int count)
{
    RecordingShell shell;
    Reports errors;
    const RenameTally tally = run_renames(count, shell.interpreter(), errors.file);
    EXPECT_EQ(tally.failed, 0);
    EXPECT_EQ(tally.commands, static_cast<std::int64_t>(shell.commands.size()));
    EXPECT_EQ(errors.str(), "");
    return shell.commands;
}

TEST(RenameCommands, ThreePairsGiveSixCommandsInOrder)
{
    EXPECT_EQ(commands_for(3), (std::vector<std::string>{
                                   "ren sample.in .1.in",
                                   "ren sample.out .1.out",
                                   "ren test2.in .2.in",
                                   "ren test2.out .2.out",
                                   "ren test3.in .3.in",
                                   "ren test3.out .3.out",
                               }));
}

TEST(RenameCommands, CountsBelowTwoRenameOnlyTheSamplePair)
{
    const std::vector<std::string> sample_only{"ren sample.in .1.in", "ren sample.out .1.out"};
    for (const int count : {1, 0, -5, INT_MIN}) {
        EXPECT_EQ(commands_for(count), sample_only) << "count " << count;
    }
}

TEST(RenameCommands, TwelvePairsEndWithPairTwelveWithoutLeadingZeros)
{
    const std::vector<std::string> commands = commands_for(12);
    // Stops the test here on a wrong size, since the indexing below would otherwise read past the
    // end. Pair n has its input at index 2 * (n - 1), so pair 10 is at 18 and pair 12 at 22 and
    // 23.
    ASSERT_EQ(commands.size(), 24u);
    EXPECT_EQ(commands[18], "ren test10.in .10.in");
    EXPECT_EQ(commands[22], "ren test12.in .12.in");
    EXPECT_EQ(commands[23], "ren test12.out .12.out");
}

TEST(RenameCommands, LargestTestNumberFitsTheBuffer)
{
    char buffer[command_buffer_size];
    // Filling the buffer first means a missing terminator cannot be hidden by zeros that happened
    // to be there.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(format_rename_command(buffer, INT_MAX, PairFile::output), 38);
    EXPECT_STREQ(buffer, "ren test2147483647.out .2147483647.out");
    // Reuses the buffer while it holds the longer text, so the terminator must land at 36, ahead
    // of the old one at 38.
    EXPECT_EQ(format_rename_command(buffer, INT_MAX, PairFile::input), 36);
    EXPECT_STREQ(buffer, "ren test2147483647.in .2147483647.in");
}

struct ParseCase {
    const char* command;
    bool understood;
    const char* from;
    const char* to;
};

// Makes a failing case show its command instead of raw bytes. GoogleTest finds it by argument
// type, so it must stay in the namespace of ParseCase.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << testing::PrintToString(c.command); }

class ParseRenameCommand : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseRenameCommand, AcceptsExactlyRenWithTwoNames)
{
    const ParseCase& c = GetParam();
    RenameNames names;
    ASSERT_EQ(parse_rename_command(c.command, names), c.understood) << c.command;
    if (c.understood) {
        EXPECT_EQ(names.from, c.from);
        EXPECT_EQ(names.to, c.to);
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, ParseRenameCommand, testing::Values(
    ParseCase{"ren sample.in .1.in", true, "sample.in", ".1.in"},
    ParseCase{"ren test2147483647.out .2147483647.out", true, "test2147483647.out",
              ".2147483647.out"},
    ParseCase{"ren a", false, "", ""},
    ParseCase{"ren a b c", false, "", ""},
    ParseCase{"ren  a b", false, "", ""},
    ParseCase{"ren a ", false, "", ""},
    ParseCase{"ren", false, "", ""},
    ParseCase{"", false, "", ""},
    ParseCase{"rename a b", false, "", ""},
    ParseCase{"del a b", false, "", ""},
    ParseCase{"REN a b", false, "", ""}));

// A folder kept in memory, with an interpreter that renames in it. It can be
// told to answer 0 whatever happened, as some interpreters do for a file that
// is not there, and to rename nothing at all.
struct FolderShell {
    std::set<std::string> names;
    bool always_zero = false;
    bool renames = true;

    // As in the recording shell, both lambdas point back at this object, which must outlive the
    // interpreter. The second one answers from the same set the first one changes, so a lookup
    // after a command sees its effect.
    Interpreter interpreter()
    {
        return Interpreter{
            [this](const char* command) {
                RenameNames parsed;
                if (!parse_rename_command(command, parsed)) {
                    return 1;
                }
                const std::string from(parsed.from);
                const std::string to(parsed.to);
                // A missing source or a taken target leaves the set untouched, so a refused rename
                // never overwrites a name.
                if (!renames || names.count(from) == 0 || names.count(to) != 0) {
                    return always_zero ? 0 : 1;
                }
                names.erase(from);
                names.insert(to);
                return 0;
            },
            [this](const char* name) { return names.count(name) != 0; }};
    }
};

TEST(RenameFailures, AReportedFailureIsCountedNamedAndTheRunGoesOn)
{
    RecordingShell shell;
    // Matched against the whole command, so the text must be exactly what the run issues.
    shell.failing = {"ren test2.out .2.out"};
    Reports errors;
    const RenameTally tally = run_renames(3, shell.interpreter(), errors.file);
    EXPECT_EQ(tally.commands, 6);
    EXPECT_EQ(tally.failed, 1);
    EXPECT_EQ(shell.commands.size(), 6u);
    EXPECT_EQ(shell.commands.back(), "ren test3.out .3.out");
    EXPECT_EQ(errors.str(), "ren: test2.out was not renamed to .2.out\n");
}

struct CheckedCase {
    // Also becomes the suffix of the test name, so it must be unique and hold only letters and
    // digits.
    const char* title;
    std::set<std::string> before;
    bool always_zero;
    bool renames;
    std::int64_t failed;
    std::set<std::string> after;
    std::vector<std::string> reasons; // one line a failure, in order
};

void PrintTo(const CheckedCase& c, std::ostream* os) { *os << c.title; }

class CheckedRenames : public testing::TestWithParam<CheckedCase> {};

// Two pairs give four commands in every case. In NewNameTaken the shell refuses sample.in because
// .1.in exists, yet answers 0; one failure is expected, both names stay, and the other three
// renames go through.
TEST_P(CheckedRenames, AreJudgedByTheNamesNotTheStatus)
{
    const CheckedCase& c = GetParam();
    FolderShell shell;
    shell.names = c.before;
    shell.always_zero = c.always_zero;
    shell.renames = c.renames;
    Reports errors;
    const RenameTally tally = run_renames(2, shell.interpreter(), errors.file);
    EXPECT_EQ(tally.commands, 4);
    EXPECT_EQ(tally.failed, c.failed);
    EXPECT_EQ(shell.names, c.after);
    std::vector<std::string> lines;
    std::istringstream text(errors.str());
    // getline yields no extra empty line after the final newline, so a run without reports gives
    // an empty list.
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    EXPECT_EQ(lines, c.reasons);
}

INSTANTIATE_TEST_SUITE_P(Folders, CheckedRenames, testing::Values(
    CheckedCase{"AllThere",
                {"sample.in", "sample.out", "test2.in", "test2.out"}, false, true, 0,
                {".1.in", ".1.out", ".2.in", ".2.out"}, {}},
    CheckedCase{"MissingFileWhileTheInterpreterAnswersZero",
                {"sample.in", "sample.out", "test2.in"}, true, true, 1,
                {".1.in", ".1.out", ".2.in"},
                {"ren: test2.out was not renamed to .2.out: there is no such file"}},
    CheckedCase{"NewNameTaken",
                {"sample.in", ".1.in", "sample.out", "test2.in", "test2.out"}, true, true, 1,
                {"sample.in", ".1.in", ".1.out", ".2.in", ".2.out"},
                {"ren: sample.in was not renamed to .1.in: the new name is already taken"}},
    CheckedCase{"InterpreterSaysZeroButRenamesNothing",
                {"sample.in", "sample.out", "test2.in", "test2.out"}, true, false, 4,
                {"sample.in", "sample.out", "test2.in", "test2.out"},
                {"ren: sample.in was not renamed to .1.in: the files do not show the rename",
                 "ren: sample.out was not renamed to .1.out: the files do not show the rename",
                 "ren: test2.in was not renamed to .2.in: the files do not show the rename",
                 "ren: test2.out was not renamed to .2.out: the files do not show the rename"}}),
    [](const testing::TestParamInfo<CheckedCase>& param_info) { return param_info.param.title; });

TEST(RenameFailures, ACheckedFailureReportedByTheInterpreterSaysSo)
{
    // Captured by reference below and never changed, so both files still stand under their old
    // names after the commands. One pair means two commands, hence two failures.
    std::set<std::string> names{"sample.in", "sample.out"};
    const Interpreter shell{[](const char*) { return 1; },
                            [&names](const char* name) { return names.count(name) != 0; }};
    Reports errors;
    EXPECT_EQ(run_renames(1, shell, errors.file).failed, 2);
    EXPECT_NE(errors.str().find("sample.in was not renamed to .1.in: the command interpreter "
                                "reported a failure"),
              std::string::npos)
        << errors.str();
}

} // namespace
