// The command line: what each set of arguments asks for.

#include "arguments.hpp"

#include "support.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

struct ArgumentCase {
    const char* title;
    std::vector<const char*> arguments; // after the program's name
    bool windows;
    Request request;
    const char* refused;
    bool dry_run = false;
    bool verbose = false;
    std::vector<FolderArgument> folders = {};
    bool undo = false;
    bool auto_count = false;
    bool check = false;
    bool zeros = false;
};

void PrintTo(const ArgumentCase& c, std::ostream* os)
{
    for (const char* argument : c.arguments) {
        *os << argument << ' ';
    }
    *os << (c.windows ? "(Windows)" : "");
}

class CommandLines : public testing::TestWithParam<ArgumentCase> {};

TEST_P(CommandLines, AskForOneThingOrAreRefused)
{
    const ArgumentCase& c = GetParam();
    std::vector<const char*> argv{"ren"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const Arguments read = read_arguments(static_cast<int>(argv.size()), argv.data(), c.windows);
    EXPECT_EQ(read.request, c.request);
    EXPECT_EQ(read.refused, c.refused);
    EXPECT_EQ(read.dry_run, c.dry_run);
    EXPECT_EQ(read.verbose, c.verbose);
    EXPECT_EQ(read.folders, c.folders);
    EXPECT_EQ(read.undo, c.undo);
    EXPECT_EQ(read.auto_count, c.auto_count);
    EXPECT_EQ(read.check, c.check);
    EXPECT_EQ(read.zeros, c.zeros);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLines,
    testing::Values(
        ArgumentCase{"no arguments", {}, false, Request::rename, ""},
        ArgumentCase{"long help", {"--help"}, false, Request::help, ""},
        ArgumentCase{"short undo", {"-u"}, false, Request::rename, "", false, false, {}, true},
        ArgumentCase{"long undo", {"--undo"}, false, Request::rename, "", false, false, {}, true},
        ArgumentCase{"a preview of an undo joined as nu", {"-nu"}, false, Request::rename, "", true, false, {}, true},
        ArgumentCase{"an undo of a folder", {"--undo", "tests"}, false, Request::rename, "", false, false, {{"tests", 2}}, true},
        ArgumentCase{"an undo with a value", {"--undo=3"}, false, Request::refused, "--undo=3"},
        ArgumentCase{"short help", {"-h"}, false, Request::help, ""},
        ArgumentCase{"the version", {"--version"}, false, Request::version, ""},
        ArgumentCase{"slash question mark on Windows", {"/?"}, true, Request::help, ""},
        // Elsewhere /? is a path like any other: a folder to work in.
        ArgumentCase{"slash question mark elsewhere is a folder", {"/?"}, false, Request::rename, "", false, false, {{"/?", 1}}},
        ArgumentCase{"help then a count", {"--help", "5"}, false, Request::refused, "5"},
        ArgumentCase{"a count then help", {"5", "--help"}, false, Request::refused, "--help"},
        ArgumentCase{"version then help", {"--version", "--help"}, false, Request::refused, "--help"},
        // "--" ends the options: what follows is a folder, whatever its name.
        ArgumentCase{"the end of options alone", {"--"}, false, Request::rename, ""},
        ArgumentCase{"a dash folder after the end of options", {"--", "-n"}, false, Request::rename, "", false, false, {{"-n", 2}}},
        ArgumentCase{"a double dash folder after the end of options", {"--", "--"}, false, Request::rename, "", false, false, {{"--", 2}}},
        ArgumentCase{"a help folder after the end of options", {"--", "--help"}, false, Request::rename, "", false, false, {{"--help", 2}}},
        ArgumentCase{"an option before the end of options and a folder after", {"-n", "--", "-v"}, false, Request::rename, "", true, false, {{"-v", 3}}},
        ArgumentCase{"an option after a folder after the end of options is a folder", {"--", "a", "-v"}, false, Request::rename, "", false, false, {{"a", 2}, {"-v", 3}}},
        ArgumentCase{"a second folder after the end of options", {"a", "--", "b"}, false, Request::rename, "", false, false, {{"a", 1}, {"b", 3}}},
        ArgumentCase{"help in capitals on Windows", {"--HELP"}, true, Request::refused, "--HELP"},
        ArgumentCase{"an empty argument", {""}, false, Request::refused, ""},
        ArgumentCase{"short dry run", {"-n"}, false, Request::rename, "", true, false},
        ArgumentCase{"long dry run", {"--dry-run"}, false, Request::rename, "", true, false},
        ArgumentCase{"short verbose", {"-v"}, false, Request::rename, "", false, true},
        ArgumentCase{"long verbose", {"--verbose"}, false, Request::rename, "", false, true},
        ArgumentCase{"both short options joined as nv", {"-nv"}, false, Request::rename, "", true, true},
        ArgumentCase{"both short options joined as vn", {"-vn"}, false, Request::rename, "", true, true},
        ArgumentCase{"both short options apart", {"-v", "-n"}, false, Request::rename, "", true, true},
        ArgumentCase{"an unknown letter among the short options", {"-nvx"}, false, Request::refused, "-nvx"},
        ArgumentCase{"a dash alone", {"-"}, false, Request::refused, "-"},
        ArgumentCase{"a long option with a value", {"--dry-run=yes"}, false, Request::refused, "--dry-run=yes"},
        ArgumentCase{"an option and help", {"-n", "--help"}, false, Request::refused, "--help"},
        ArgumentCase{"version and an option", {"--version", "-n"}, false, Request::refused, "-n"},
        // One folder to work in, before or after the options.
        ArgumentCase{"one folder", {"tests"}, false, Request::rename, "", false, false, {{"tests", 1}}},
        ArgumentCase{"a folder named like a count", {"5"}, false, Request::rename, "", false, false, {{"5", 1}}},
        ArgumentCase{"a dry run of a Windows folder with a space", {"-n", "C:\\task 1"}, true, Request::rename, "", true, false, {{"C:\\task 1", 2}}},
        ArgumentCase{"a folder before an option", {"a", "-v"}, false, Request::rename, "", false, true, {{"a", 1}}},
        // Several folders, each worked in, with options among them.
        ArgumentCase{"two folders", {"a", "b"}, false, Request::rename, "", false, false, {{"a", 1}, {"b", 2}}},
        ArgumentCase{"folders around an option", {"t1", "-v", "t2", "t3"}, false, Request::rename, "", false, true, {{"t1", 1}, {"t2", 3}, {"t3", 4}}},
        ArgumentCase{"the count taken from the folders", {"--auto", "t1", "t2"}, false, Request::rename, "", false, false, {{"t1", 2}, {"t2", 3}}, false, true},
        ArgumentCase{"the count taken from the folder, short", {"-a"}, false, Request::rename, "", false, false, {}, false, true},
        ArgumentCase{"a preview with the count taken from the folder, joined", {"-na", "tests"}, false, Request::rename, "", true, false, {{"tests", 2}}, false, true},
        ArgumentCase{"the count option with a value", {"--auto=3"}, false, Request::refused, "--auto=3"},
        // The check changes nothing and reads no count; leading zeros go with any.
        ArgumentCase{"a check of folders", {"--check", "a", "b"}, false, Request::rename, "", false, false, {{"a", 2}, {"b", 3}}, false, false, true},
        ArgumentCase{"a check with leading zeros", {"--zeros", "--check"}, false, Request::rename, "", false, false, {}, false, false, true, true},
        ArgumentCase{"leading zeros with the count offered", {"-a", "--zeros"}, false, Request::rename, "", false, false, {}, false, true, false, true},
        ArgumentCase{"a check and an undo", {"--check", "-u"}, false, Request::refused, "--undo"},
        ArgumentCase{"a check and the count offered", {"-a", "--check"}, false, Request::refused, "--auto"},
        ArgumentCase{"a check and a preview", {"--check", "-n"}, false, Request::refused, "-n"},
        ArgumentCase{"a folder and an unknown option", {"a", "-x"}, false, Request::refused, "-x"},
        ArgumentCase{"a folder and help", {"a", "--help"}, false, Request::refused, "--help"},
        ArgumentCase{"slash question mark and a folder on Windows", {"/?", "a"}, true, Request::refused, "a"}),
    ByTitle());
// clang-format on

// The usage shows the program as it must be typed: on Windows .\ and its
// own file name, since a bare "ren" in cmd is cmd's own command.
TEST(Usage, SaysHowTheCountComesAndWhatEachStatusMeans)
{
    const std::string usage = usage_text("ren", false);
    for (const char* part :
         {"Usage: ren [-n] [-v] [--zeros] [--] [FOLDER...] < COUNT...", "-n, --dry-run",
          "-v, --verbose", "echo 12 | ren\n", "  0 ", "  1 ", "  2 ", "  130 ", "man ren",
          "ren -h | --help | --version", "143 by SIGTERM", "a .info that cannot be written",
          "an argument refused"}) {
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    }
    const std::string windows = usage_text(".\\renumber.exe", true);
    for (const char* part :
         {"Usage: .\\renumber.exe [-n]", "echo 12 | .\\renumber.exe\n", "README.txt",
          "130  interrupted by Ctrl-C, Ctrl-Break or the console closing"}) {
        EXPECT_NE(windows.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(windows.find("echo 12 | ren\n"), std::string::npos);
    EXPECT_EQ(windows.find("man ren"), std::string::npos);
    EXPECT_EQ(try_help(".\\renumber.exe"), "Try '.\\renumber.exe --help' for more information.");
    EXPECT_EQ(version_text("9.8.7").rfind("ren 9.8.7\n", 0), 0u);
}

} // namespace
