// The command line: what each set of arguments asks for.

#include "arguments.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

struct ArgumentCase {
    std::vector<const char*> arguments; // after the program's name
    bool windows;
    Request request;
    const char* refused;
    bool dry_run = false;
    bool verbose = false;
    const char* folder = "";
    int folder_index = 0;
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
    EXPECT_EQ(read.folder, c.folder);
    EXPECT_EQ(read.folder_index, c.folder_index);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLines,
    testing::Values(
        ArgumentCase{{}, false, Request::rename, ""},
        ArgumentCase{{"--help"}, false, Request::help, ""},
        ArgumentCase{{"-h"}, false, Request::help, ""},
        ArgumentCase{{"--version"}, false, Request::version, ""},
        ArgumentCase{{"/?"}, true, Request::help, ""},
        // Elsewhere /? is a path like any other: a folder to work in.
        ArgumentCase{{"/?"}, false, Request::rename, "", false, false, "/?", 1},
        ArgumentCase{{"--help", "5"}, false, Request::refused, "5"},
        ArgumentCase{{"5", "--help"}, false, Request::refused, "--help"},
        ArgumentCase{{"--version", "--help"}, false, Request::refused, "--help"},
        // "--" ends the options: what follows is a folder, whatever its name.
        ArgumentCase{{"--"}, false, Request::rename, ""},
        ArgumentCase{{"--", "-n"}, false, Request::rename, "", false, false, "-n", 2},
        ArgumentCase{{"--", "--"}, false, Request::rename, "", false, false, "--", 2},
        ArgumentCase{{"--", "--help"}, false, Request::rename, "", false, false, "--help", 2},
        ArgumentCase{{"-n", "--", "-v"}, false, Request::rename, "", true, false, "-v", 3},
        ArgumentCase{{"--", "a", "-v"}, false, Request::refused, "-v"},
        ArgumentCase{{"a", "--", "b"}, false, Request::refused, "b"},
        ArgumentCase{{"--HELP"}, true, Request::refused, "--HELP"},
        ArgumentCase{{""}, false, Request::refused, ""},
        ArgumentCase{{"-n"}, false, Request::rename, "", true, false},
        ArgumentCase{{"--dry-run"}, false, Request::rename, "", true, false},
        ArgumentCase{{"-v"}, false, Request::rename, "", false, true},
        ArgumentCase{{"--verbose"}, false, Request::rename, "", false, true},
        ArgumentCase{{"-nv"}, false, Request::rename, "", true, true},
        ArgumentCase{{"-vn"}, false, Request::rename, "", true, true},
        ArgumentCase{{"-v", "-n"}, false, Request::rename, "", true, true},
        ArgumentCase{{"-nvx"}, false, Request::refused, "-nvx"},
        ArgumentCase{{"-"}, false, Request::refused, "-"},
        ArgumentCase{{"--dry-run=yes"}, false, Request::refused, "--dry-run=yes"},
        ArgumentCase{{"-n", "--help"}, false, Request::refused, "--help"},
        ArgumentCase{{"--version", "-n"}, false, Request::refused, "-n"},
        // One folder to work in, before or after the options.
        ArgumentCase{{"tests"}, false, Request::rename, "", false, false, "tests", 1},
        ArgumentCase{{"5"}, false, Request::rename, "", false, false, "5", 1},
        ArgumentCase{{"-n", "C:\\task 1"}, true, Request::rename, "", true, false, "C:\\task 1", 2},
        ArgumentCase{{"a", "-v"}, false, Request::rename, "", false, true, "a", 1},
        ArgumentCase{{"a", "b"}, false, Request::refused, "b"},
        ArgumentCase{{"a", "-x"}, false, Request::refused, "-x"},
        ArgumentCase{{"a", "--help"}, false, Request::refused, "--help"},
        ArgumentCase{{"/?", "a"}, true, Request::refused, "a"}));

// The usage shows the program as it must be typed: on Windows .\ and its
// own file name, since a bare "ren" in cmd is cmd's own command.
TEST(Usage, SaysHowTheCountComesAndWhatEachStatusMeans)
{
    const std::string usage = usage_text("ren", false);
    for (const char* part :
         {"Usage: ren [-n] [-v] [--] [FOLDER] < COUNT", "-n, --dry-run", "-v, --verbose",
          "echo 12 | ren\n", "  0 ", "  1 ", "  2 ", "  130 ", "man ren"}) {
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    }
    const std::string windows = usage_text(".\\renumber.exe", true);
    for (const char* part :
         {"Usage: .\\renumber.exe [-n]", "echo 12 | .\\renumber.exe\n", "README.txt"}) {
        EXPECT_NE(windows.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(windows.find("echo 12 | ren\n"), std::string::npos);
    EXPECT_EQ(windows.find("man ren"), std::string::npos);
    EXPECT_EQ(try_help(".\\renumber.exe"), "Try '.\\renumber.exe --help' for more information.");
    EXPECT_EQ(version_text("9.8.7").rfind("ren 9.8.7\n", 0), 0u);
}

} // namespace
