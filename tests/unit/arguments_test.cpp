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
    ArgumentCase{{""}, false, Request::refused, ""}));

TEST(Usage, SaysHowTheCountComesAndWhatEachStatusMeans)
{
    const std::string usage = usage_text();
    for (const char* part : {"Usage: ren < COUNT", "echo 12 | ren", "  0 ", "  1 ", "  2 ",
                             "  130 ", "man ren"}) {
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(version_text("9.8.7").rfind("ren 9.8.7\n", 0), 0u);
}

} // namespace
