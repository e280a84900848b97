// The run's names: written for every pair and side, and read back from a
// folder's entries.

#include "names.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <ostream>
#include <string>

namespace {

struct NameCase {
    const char* name;
    bool ignore_case;
    bool ours;
    PairNumber pair;
    Side side;
    bool numbered;
    bool exact;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << testing::PrintToString(c.name) << (c.ignore_case ? " ignoring case" : "");
}

class RunNames : public testing::TestWithParam<NameCase> {};

TEST_P(RunNames, AreReadAsThePairAndSideTheyName)
{
    const NameCase& c = GetParam();
    RunName found;
    ASSERT_EQ(parse_run_name(c.name, c.ignore_case, found), c.ours);
    if (c.ours) {
        EXPECT_EQ(found.file.pair, c.pair);
        EXPECT_EQ(found.file.side, c.side);
        EXPECT_EQ(found.numbered, c.numbered);
        EXPECT_EQ(found.exact, c.exact);
    }
}

constexpr Side in = Side::input;
constexpr Side out = Side::output;

INSTANTIATE_TEST_SUITE_P(
    Names, RunNames,
    testing::Values(
        NameCase{"sample.in", false, true, 1, in, false, true},
        NameCase{"sample.out", false, true, 1, out, false, true},
        NameCase{"test2.in", false, true, 2, in, false, true},
        NameCase{"test2147483647.out", false, true, 2147483647, out, false, true},
        NameCase{".1.in", false, true, 1, in, true, true},
        NameCase{".12.out", false, true, 12, out, true, true},
        // Only like an old name: shown to the user, never taken for it.
        NameCase{"test03.in", false, true, 3, in, false, false},
        NameCase{"Test2.in", false, true, 2, in, false, false},
        NameCase{"SAMPLE.OUT", false, true, 1, out, false, false},
        NameCase{"test03.in", true, true, 3, in, false, false},
        // Where case does not matter, the same name.
        NameCase{"Test2.IN", true, true, 2, in, false, true},
        NameCase{"Sample.In", true, true, 1, in, false, true},
        NameCase{".3.IN", true, true, 3, in, true, true},
        NameCase{"test3.ans", false, false, 0, in, false, false},
        NameCase{"test1.in", false, false, 0, in, false, false},
        NameCase{"test0.in", false, false, 0, in, false, false},
        NameCase{"test.in", false, false, 0, in, false, false},
        NameCase{"test2.in.bak", false, false, 0, in, false, false},
        NameCase{"test2x.in", false, false, 0, in, false, false},
        NameCase{"test1234567890123456789.in", false, false, 0, in, false, false},
        // Eighteen digits are still a number of the run; nineteen are not.
        NameCase{"test000000000000000002.in", false, true, 2, in, false, false},
        NameCase{"test100000000000000000.in", false, true, 100000000000000000, in, false, true},
        NameCase{"test1000000000000000000.in", false, false, 0, in, false, false},
        NameCase{".100000000000000000.in", false, true, 100000000000000000, in, true, true},
        NameCase{".1000000000000000000.in", false, false, 0, in, false, false},
        NameCase{".12345", false, false, 0, in, false, false},
        NameCase{".12.i", false, false, 0, in, false, false},
        NameCase{".12.inn", false, false, 0, in, false, false},
        NameCase{".0.in", false, false, 0, in, false, false},
        NameCase{".03.in", false, false, 0, in, false, false},
        NameCase{".3.IN", false, false, 0, in, false, false},
        NameCase{".info", false, false, 0, in, false, false},
        NameCase{"samples.in", false, false, 0, in, false, false},
        NameCase{"", false, false, 0, in, false, false}));

// Every name the run writes is read back as the pair and side it was
// written for, and the command holds exactly the two names.
TEST(WrittenNames, AreReadBackAsThePairAndSideTheyWereWrittenFor)
{
    for (const PairNumber pair :
         {PairNumber{1}, PairNumber{2}, PairNumber{10}, PairNumber{INT_MAX}}) {
        for (const Side side : {Side::input, Side::output}) {
            const RunFile file{pair, side};
            for (const bool numbered : {false, true}) {
                const std::string name = numbered ? new_name(file) : old_name(file);
                RunName found;
                ASSERT_TRUE(parse_run_name(name, false, found)) << name;
                EXPECT_EQ(found.file, file) << name;
                EXPECT_EQ(found.numbered, numbered) << name;
                EXPECT_TRUE(found.exact) << name;
            }
            char command[command_buffer_size];
            EXPECT_EQ(std::string(command, format_rename_command(command, file)),
                      "ren " + old_name(file) + " " + new_name(file));
        }
    }
    EXPECT_EQ(old_name({1, Side::input}), "sample.in");
    EXPECT_EQ(new_name({12, Side::output}), ".12.out");
    EXPECT_EQ(old_name({10, Side::input}), "test10.in");
}

TEST(RenameCommands, LargestTestNumberFitsTheBuffer)
{
    char buffer[command_buffer_size];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(format_rename_command(buffer, {INT_MAX, Side::output}), 38u);
    EXPECT_STREQ(buffer, "ren test2147483647.out .2147483647.out");
    EXPECT_EQ(format_rename_command(buffer, {INT_MAX, Side::input}), 36u);
    EXPECT_STREQ(buffer, "ren test2147483647.in .2147483647.in");
}

} // namespace
