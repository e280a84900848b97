// Reading a folder's names as the run's, and the plan decided from them
// before anything changes.

#include "plan.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <set>
#include <string>

namespace {

struct NameCase {
    const char* name;
    bool ignore_case;
    bool ours;
    std::uint64_t pair;
    PairFile file;
    bool numbered;
    bool exact;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << testing::PrintToString(c.name) << (c.ignore_case ? " ignoring case" : "");
}

class RunNames : public testing::TestWithParam<NameCase> {};

TEST_P(RunNames, AreReadAsThePairAndFileTheyName)
{
    const NameCase& c = GetParam();
    RunName found;
    ASSERT_EQ(parse_run_name(c.name, c.ignore_case, found), c.ours);
    if (c.ours) {
        EXPECT_EQ(found.pair, c.pair);
        EXPECT_EQ(found.file, c.file);
        EXPECT_EQ(found.numbered, c.numbered);
        EXPECT_EQ(found.exact, c.exact);
    }
}

constexpr PairFile in = PairFile::input;
constexpr PairFile out = PairFile::output;

INSTANTIATE_TEST_SUITE_P(Names, RunNames, testing::Values(
    NameCase{"sample.in", false, true, 1, in, false, true},
    NameCase{"sample.out", false, true, 1, out, false, true},
    NameCase{"test2.in", false, true, 2, in, false, true},
    NameCase{"test2147483647.out", false, true, 2147483647, out, false, true},
    NameCase{".1.in", false, true, 1, in, true, true},
    NameCase{".12.out", false, true, 12, out, true, true},
    // Only like a working name: shown to the user, never taken for it.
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
    NameCase{".0.in", false, false, 0, in, false, false},
    NameCase{".03.in", false, false, 0, in, false, false},
    NameCase{".3.IN", false, false, 0, in, false, false},
    NameCase{".info", false, false, 0, in, false, false},
    NameCase{"samples.in", false, false, 0, in, false, false},
    NameCase{"", false, false, 0, in, false, false}));

struct PlanCase {
    const char* title;
    std::set<std::string> names;
    int count;
    Decision decision;
    std::int64_t renamed_already;
    std::uint64_t last_pair;
    std::int64_t beyond_count;
    const char* beyond_first;
};

void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.title; }

class Plans : public testing::TestWithParam<PlanCase> {};

TEST_P(Plans, AreDecidedFromTheCountAndTheFolder)
{
    const PlanCase& c = GetParam();
    const Plan plan = plan_run(c.count, listing_of(c.names));
    EXPECT_EQ(plan.decision, c.decision);
    EXPECT_EQ(plan.files, 2 * static_cast<std::int64_t>(c.count));
    EXPECT_EQ(plan.renamed_already, c.renamed_already);
    EXPECT_EQ(plan.last_pair, c.last_pair);
    EXPECT_EQ(plan.beyond_count, c.beyond_count);
    EXPECT_EQ(plan.beyond_first, c.beyond_first);
}

INSTANTIATE_TEST_SUITE_P(Folders, Plans, testing::Values(
    PlanCase{"EveryPairThere",
             {"sample.in", "sample.out", "test2.in", "test2.out"}, 2, Decision::rename, 0, 2, 0,
             ""},
    PlanCase{"NoNameOfTheRun", {"notes.txt", "test1.in", "test03.in"}, 2,
             Decision::no_test_files, 0, 0, 0, ""},
    PlanCase{"OnlyPairsAboveTheCount", {"test5.in", "test5.out"}, 2, Decision::no_test_files,
             0, 0, 2, "test5.in and test5.out"},
    PlanCase{"CountPastTheLastPair", {"sample.in", "test2.out", "test3.in"}, 5,
             Decision::count_past_last_pair, 0, 3, 0, ""},
    PlanCase{"LargestCount", {"sample.in", "sample.out", "test2.in"}, INT_MAX,
             Decision::count_past_last_pair, 0, 2, 0, ""},
    PlanCase{"AGapInTheMiddleIsWork", {"sample.in", "test3.out"}, 3, Decision::rename, 0, 3, 0,
             ""},
    PlanCase{"LastPairOnlyNumbered", {"sample.in", ".3.in"}, 3, Decision::rename, 1, 3, 0, ""},
    PlanCase{"EveryFileRenamed", {".1.in", ".1.out", ".2.in", ".2.out", ".3.in"}, 2,
             Decision::all_renamed_already, 4, 2, 0, ""},
    // Both names there: the old one is still to be renamed (and will fail).
    PlanCase{"OldAndNewNamesBothThere", {"sample.in", ".1.in", ".1.out"}, 1, Decision::rename,
             1, 1, 0, ""},
    PlanCase{"HalfDone", {".1.in", ".1.out", "test2.in", "test2.out"}, 2, Decision::rename, 2,
             2, 0, ""},
    PlanCase{"WorkingNamesAboveTheCount",
             {"sample.in", "sample.out", "test12.in", "test3.out", "test3.in", "test9.out",
              "test10.in", ".11.in"},
             1, Decision::rename, 0, 1, 5, "test3.in, test3.out, test9.out and 2 more"},
    PlanCase{"OneNameAboveTheCount", {"sample.in", "sample.out", "test2.out"}, 1,
             Decision::rename, 0, 1, 1, "test2.out"}),
    [](const testing::TestParamInfo<PlanCase>& param_info) { return param_info.param.title; });

TEST(FolderListings, KeepNamesThatAreOnlyLikeTheRunsAndTheReadingsError)
{
    Interpreter interpreter;
    interpreter.list_folder = [](const NameVisitor& visit) {
        visit("test03.in");
        visit("Test4.out");
        visit("test5.in");
        return EIO;
    };
    const FolderListing listing = read_listing(interpreter);
    EXPECT_EQ(listing.error, EIO);
    EXPECT_EQ(listing.near_misses.size(), 2u);
    EXPECT_EQ(listing.near_misses.at({3, PairFile::input}), "test03.in");
    EXPECT_EQ(listing.near_misses.at({4, PairFile::output}), "Test4.out");
    EXPECT_TRUE(state_of(listing, 5, PairFile::input).old_there);
    EXPECT_FALSE(state_of(listing, 3, PairFile::input).old_there);
}

} // namespace
