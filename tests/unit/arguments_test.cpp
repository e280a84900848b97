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
}

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLines, testing::Values(
    ArgumentCase{{}, false, Request::rename, ""},
    ArgumentCase{{"--help"}, false, Request::help, ""},
    ArgumentCase{{"-h"}, false, Request::help, ""},
    ArgumentCase{{"--version"}, false, Request::version, ""},
    ArgumentCase{{"/?"}, true, Request::help, ""},
    ArgumentCase{{"/?"}, false, Request::refused, "/?"},
    ArgumentCase{{"5"}, false, Request::refused, "5"},
    ArgumentCase{{"--help", "5"}, false, Request::refused, "5"},
    ArgumentCase{{"5", "--help"}, false, Request::refused, "5"},
    ArgumentCase{{"--version", "--help"}, false, Request::refused, "--help"},
    ArgumentCase{{"--"}, false, Request::refused, "--"},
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
    ArgumentCase{{"-n", "5"}, false, Request::refused, "5"},
    ArgumentCase{{"--version", "-n"}, false, Request::refused, "-n"}));

TEST(Usage, SaysHowTheCountComesAndWhatEachStatusMeans)
{
    const std::string usage = usage_text();
    for (const char* part : {"Usage: ren [-n] [-v] < COUNT", "-n, --dry-run", "-v, --verbose",
                             "echo 12 | ren", "  0 ", "  1 ", "  2 ",
                             "  130 ", "man ren"}) {
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(version_text("9.8.7").rfind("ren 9.8.7\n", 0), 0u);
}

} // namespace
