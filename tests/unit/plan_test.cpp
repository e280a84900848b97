// The plan decided from a folder's names before anything changes, and the
// listing it is made from.

#include "plan.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

struct PlanCase {
    const char* title;
    std::set<std::string> names;
    int count;
    Decision decision;
    std::int64_t has_new_name;
    std::int64_t neither_name;
    std::int64_t both_names;
    PairNumber last_pair_here;
    std::int64_t above_count;
    std::vector<std::string> above_count_first;
};

void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.title; }

class Plans : public testing::TestWithParam<PlanCase> {};

TEST_P(Plans, AreDecidedFromTheCountAndTheFolder)
{
    const PlanCase& c = GetParam();
    const Plan plan = plan_run(c.count, listing_of(c.names));
    EXPECT_EQ(plan.decision, c.decision);
    EXPECT_EQ(plan.files, 2 * static_cast<std::int64_t>(c.count));
    EXPECT_EQ(plan.has_new_name, c.has_new_name);
    EXPECT_EQ(plan.neither_name, c.neither_name);
    EXPECT_EQ(plan.both_names, c.both_names);
    EXPECT_EQ(plan.last_pair_here, c.last_pair_here);
    EXPECT_EQ(plan.above_count, c.above_count);
    std::vector<std::string> first;
    for (const RunFile file : plan.above_count_first) {
        first.push_back(old_name(file));
    }
    EXPECT_EQ(first, c.above_count_first);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, Plans,
    testing::Values(
        PlanCase{"EveryPairThere",
                 {"sample.in", "sample.out", "test2.in", "test2.out"},
                 2,
                 Decision::rename,
                 0,
                 0,
                 0,
                 2,
                 0,
                 {}},
        PlanCase{"NoNameOfTheRun",
                 {"notes.txt", "test1.in", "test03.in"},
                 2,
                 Decision::no_test_files,
                 0,
                 4,
                 0,
                 0,
                 0,
                 {}},
        PlanCase{"OnlyPairsAboveTheCount",
                 {"test5.in", "test5.out"},
                 2,
                 Decision::no_test_files,
                 0,
                 4,
                 0,
                 0,
                 2,
                 {"test5.in", "test5.out"}},
        PlanCase{"CountPastTheLastPair",
                 {"sample.in", "test2.out", "test3.in"},
                 5,
                 Decision::count_past_last_pair,
                 0,
                 7,
                 0,
                 3,
                 0,
                 {}},
        PlanCase{"LargestCount",
                 {"sample.in", "sample.out", "test2.in"},
                 INT_MAX,
                 Decision::count_past_last_pair,
                 0,
                 2 * std::int64_t{INT_MAX} - 3,
                 0,
                 2,
                 0,
                 {}},
        PlanCase{"AGapInTheMiddleIsWork",
                 {"sample.in", "test3.out"},
                 3,
                 Decision::rename,
                 0,
                 4,
                 0,
                 3,
                 0,
                 {}},
        PlanCase{
            "LastPairOnlyNumbered", {"sample.in", ".3.in"}, 3, Decision::rename, 1, 4, 0, 3, 0, {}},
        PlanCase{"EveryFileRenamed",
                 {".1.in", ".1.out", ".2.in", ".2.out", ".3.in"},
                 2,
                 Decision::all_renamed_already,
                 4,
                 0,
                 0,
                 2,
                 0,
                 {}},
        // Both names there: the old one is still to be renamed (and will fail).
        PlanCase{"OldAndNewNamesBothThere",
                 {"sample.in", ".1.in", ".1.out"},
                 1,
                 Decision::rename,
                 1,
                 0,
                 1,
                 1,
                 0,
                 {}},
        PlanCase{"HalfDone",
                 {".1.in", ".1.out", "test2.in", "test2.out"},
                 2,
                 Decision::rename,
                 2,
                 0,
                 0,
                 2,
                 0,
                 {}},
        PlanCase{"OldNamesAboveTheCount",
                 {"sample.in", "sample.out", "test12.in", "test3.out", "test3.in", "test9.out",
                  "test10.in", ".11.in"},
                 1,
                 Decision::rename,
                 0,
                 0,
                 0,
                 1,
                 5,
                 {"test3.in", "test3.out", "test9.out"}},
        PlanCase{"OneNameAboveTheCount",
                 {"sample.in", "sample.out", "test2.out"},
                 1,
                 Decision::rename,
                 0,
                 0,
                 0,
                 1,
                 1,
                 {"test2.out"}},
        // Three names put pair 8 just past the listing's table by pair
        // number, in its sorted list: it is found there all the same.
        PlanCase{"ANameAtTheTablesEdge",
                 {"sample.in", "sample.out", ".8.in"},
                 8,
                 Decision::rename,
                 1,
                 13,
                 0,
                 8,
                 0,
                 {}},
        PlanCase{"AnEighteenDigitNameAboveTheCount",
                 {"sample.in", "sample.out", "test100000000000000000.in"},
                 1,
                 Decision::rename,
                 0,
                 0,
                 0,
                 1,
                 1,
                 {"test100000000000000000.in"}}),
    [](const testing::TestParamInfo<PlanCase>& param_info) { return param_info.param.title; });

// Every pair is found where the listing keeps it, in its table by pair
// number or in the sorted list above it, and no other pair is: three names
// put pair 8 just past the table, four put it and pair 9 inside it.
TEST(FolderListings, FindEveryPairOnEitherSideOfTheTablesEdge)
{
    for (const bool four : {false, true}) {
        std::set<std::string> names{"sample.in", "sample.out", ".8.in"};
        if (four) {
            names.insert(".9.out");
        }
        const FolderListing listing = listing_of(names);
        for (PairNumber pair = 1; pair <= 10; ++pair) {
            const NamesThere input = names_there(listing, RunFile{pair, Side::input});
            const NamesThere output = names_there(listing, RunFile{pair, Side::output});
            EXPECT_EQ(input.old_name, pair == 1) << pair;
            EXPECT_EQ(output.old_name, pair == 1) << pair;
            EXPECT_EQ(input.new_name, pair == 8) << pair;
            EXPECT_EQ(output.new_name, four && pair == 9) << pair;
        }
    }
}

// What the folder's path makes certain is refused before anything changes:
// a folder the interpreter cannot work in, and one where it cannot name the
// longest old name of the run; a finished folder needs neither.
TEST(PlansWithFolderLimits, RefuseWhatTheInterpreterCannotDoThere)
{
    const std::set<std::string> names{"sample.in", "sample.out", "test12.in", "test12.out"};
    FolderLimits unreachable;
    unreachable.problem = FolderProblem::unknown_form;
    unreachable.written = "X";
    EXPECT_EQ(plan_run(12, listing_of(names), unreachable).decision, Decision::folder_unreachable);

    FolderLimits deep;
    deep.names_limited = true;
    deep.longest_file_path = 259;
    deep.folder_path_length = 249;
    deep.name_room = 9; // test12.out has 10 characters
    const Plan too_long = plan_run(12, listing_of(names), deep);
    EXPECT_EQ(too_long.decision, Decision::path_too_long);
    ASSERT_TRUE(too_long.longest_old_name.has_value());
    EXPECT_EQ(old_name(*too_long.longest_old_name), "test12.out");
    deep.name_room = 10;
    EXPECT_EQ(plan_run(12, listing_of(names), deep).decision, Decision::rename);

    EXPECT_EQ(plan_run(1, listing_of({".1.in", ".1.out"}), unreachable).decision,
              Decision::all_renamed_already);
}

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
    EXPECT_EQ(listing.near_misses.at({3, Side::input}).name, "test03.in");
    EXPECT_EQ(listing.near_misses.at({3, Side::input}).spelling, Spelling::leading_zeros);
    EXPECT_EQ(listing.near_misses.at({4, Side::output}).name, "Test4.out");
    EXPECT_EQ(listing.near_misses.at({4, Side::output}).spelling, Spelling::other_case);
    EXPECT_TRUE(names_there(listing, RunFile{5, Side::input}).old_name);
    EXPECT_FALSE(names_there(listing, RunFile{3, Side::input}).old_name);
}

} // namespace
