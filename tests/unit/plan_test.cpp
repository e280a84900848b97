// The plan decided from a folder's names before anything changes.

#include "plan.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// A folder and count, the decision they make, and the plan's counts; a
// count not given is 0.
struct PlanCase {
    PlanCase(const char* case_title, std::set<std::string> folder_names, int run_count,
             Decision expected)
        : title(case_title), names(std::move(folder_names)), count(run_count), decision(expected)
    {
    }
    PlanCase& with_new_names(std::int64_t files) { return already_renamed = files, *this; }
    PlanCase& under_neither_name(std::int64_t files) { return neither_name = files, *this; }
    PlanCase& under_both_names(std::int64_t files) { return both_names = files, *this; }
    PlanCase& last_pair(PairNumber pair) { return last_pair_here = pair, *this; }
    PlanCase& old_names_above_count(std::int64_t all, std::vector<std::string> first)
    {
        above_count = all;
        above_count_first = std::move(first);
        return *this;
    }

    const char* title;
    std::set<std::string> names;
    int count;
    Decision decision;
    std::int64_t already_renamed = 0;
    std::int64_t neither_name = 0;
    std::int64_t both_names = 0;
    PairNumber last_pair_here = 0;
    std::int64_t above_count = 0;
    std::vector<std::string> above_count_first;
    std::optional<std::size_t> pairs_above_table; // where the case is about the table's edge
};

// The first pair a folder of three of the run's names keeps above its table.
constexpr PairNumber table_edge = PairTable::room(3);

// The sample pair and the new input name of pair, the count: pair is found,
// and kept in the table or, above_table = 1, above it.
PlanCase edge_case(const char* title, PairNumber pair, std::size_t above_table)
{
    const int count = static_cast<int>(pair);
    PlanCase c = PlanCase(title, {"sample.in", "sample.out", "." + std::to_string(pair) + ".in"},
                          count, Decision::rename)
                     .with_new_names(1)
                     .under_neither_name(2 * static_cast<std::int64_t>(count) - 3)
                     .last_pair(pair);
    c.pairs_above_table = above_table;
    return c;
}

void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.title; }

class Plans : public testing::TestWithParam<PlanCase> {};

TEST_P(Plans, AreDecidedFromTheCountAndTheFolder)
{
    const PlanCase& c = GetParam();
    const Plan plan = plan_run(c.count, listing_of(c.names));
    EXPECT_EQ(plan.decision, c.decision);
    EXPECT_EQ(plan.files, 2 * static_cast<std::int64_t>(c.count));
    EXPECT_EQ(plan.files_already_renamed, c.already_renamed);
    EXPECT_EQ(plan.files_neither_name, c.neither_name);
    EXPECT_EQ(plan.files_both_names, c.both_names);
    EXPECT_EQ(plan.last_pair_here, c.last_pair_here);
    EXPECT_EQ(plan.above_count, c.above_count);
    if (c.pairs_above_table) {
        EXPECT_EQ(plan.listing.pairs.pairs_above_table(), *c.pairs_above_table);
    }
    std::vector<std::string> first;
    for (const RunFile file : plan.above_count_first) {
        first.push_back(old_name(file));
    }
    EXPECT_EQ(first, c.above_count_first);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, Plans,
    testing::Values(
        PlanCase("EveryPairThere", {"sample.in", "sample.out", "test2.in", "test2.out"}, 2,
                 Decision::rename)
            .last_pair(2),
        PlanCase("NoNameOfTheRun", {"notes.txt", "test1.in", "test03.in"}, 2,
                 Decision::no_test_files)
            .under_neither_name(4),
        PlanCase("OnlyPairsAboveTheCount", {"test5.in", "test5.out"}, 2, Decision::no_test_files)
            .under_neither_name(4)
            .old_names_above_count(2, {"test5.in", "test5.out"}),
        PlanCase("CountPastTheLastPair", {"sample.in", "test2.out", "test3.in"}, 5,
                 Decision::count_past_last_pair)
            .under_neither_name(7)
            .last_pair(3),
        PlanCase("LargestCount", {"sample.in", "sample.out", "test2.in"}, INT_MAX,
                 Decision::count_past_last_pair)
            .under_neither_name(2 * std::int64_t{INT_MAX} - 3)
            .last_pair(2),
        PlanCase("AGapInTheMiddleIsWork", {"sample.in", "test3.out"}, 3, Decision::rename)
            .under_neither_name(4)
            .last_pair(3),
        PlanCase("LastPairOnlyNumbered", {"sample.in", ".3.in"}, 3, Decision::rename)
            .with_new_names(1)
            .under_neither_name(4)
            .last_pair(3),
        PlanCase("EveryFileRenamed", {".1.in", ".1.out", ".2.in", ".2.out", ".3.in"}, 2,
                 Decision::all_renamed_already)
            .with_new_names(4)
            .last_pair(2),
        // Both names there: the old one is still to be renamed (and will fail).
        PlanCase("OldAndNewNamesBothThere", {"sample.in", ".1.in", ".1.out"}, 1, Decision::rename)
            .with_new_names(1)
            .under_both_names(1)
            .last_pair(1),
        // No file could be renamed: nothing is to be changed.
        PlanCase("EveryFileUnderBothNames", {"sample.in", ".1.in", "sample.out", ".1.out"}, 1,
                 Decision::nothing_renamable)
            .under_both_names(2)
            .last_pair(1),
        PlanCase("EveryNewNameTakenOrTheFileMissing", {"sample.in", ".1.in", "test2.in", ".2.in"},
                 2, Decision::nothing_renamable)
            .under_both_names(2)
            .under_neither_name(2)
            .last_pair(2),
        PlanCase("HalfDone", {".1.in", ".1.out", "test2.in", "test2.out"}, 2, Decision::rename)
            .with_new_names(2)
            .last_pair(2),
        PlanCase("OldNamesAboveTheCount",
                 {"sample.in", "sample.out", "test12.in", "test3.out", "test3.in", "test9.out",
                  "test10.in", ".11.in"},
                 1, Decision::rename)
            .last_pair(1)
            .old_names_above_count(5, {"test3.in", "test3.out", "test9.out"}),
        PlanCase("OneNameAboveTheCount", {"sample.in", "sample.out", "test2.out"}, 1,
                 Decision::rename)
            .last_pair(1)
            .old_names_above_count(1, {"test2.out"}),
        // Three names put the pair at the table's edge just past it, in the
        // sorted list, and the pair below the edge in the table: each is
        // found all the same.
        edge_case("ANameAtTheTablesEdge", table_edge, 1),
        edge_case("ANameJustBelowTheTablesEdge", table_edge - 1, 0),
        PlanCase("AnEighteenDigitNameAboveTheCount",
                 {"sample.in", "sample.out", "test100000000000000000.in"}, 1, Decision::rename)
            .last_pair(1)
            .old_names_above_count(1, {"test100000000000000000.in"})),
    [](const testing::TestParamInfo<PlanCase>& param_info) { return param_info.param.title; });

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

// The count offered at the prompt: K where every pair from 1 to K has both
// its files, under their old names or new ones, and no name of the run lies
// above K; otherwise none, with the first pair that is not whole and the
// highest pair here.
struct OfferCase {
    const char* title;
    std::set<std::string> names;
    int offered;
    PairNumber first_not_whole;
    PairNumber highest;
};

void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.title; }

class Offers : public testing::TestWithParam<OfferCase> {};

TEST_P(Offers, CoverTheWholeFolder)
{
    const Offer offer = offer_for(listing_of(GetParam().names));
    EXPECT_EQ(offer.count, GetParam().offered);
    EXPECT_EQ(offer.first_not_whole, GetParam().first_not_whole);
    EXPECT_EQ(offer.highest, GetParam().highest);
}

// Pairs 1 to count under their old names, pair 5's input saved as test05.in.
std::set<std::string> with_a_leading_zero(int count)
{
    std::set<std::string> names{"sample.in", "sample.out", "test05.in"};
    for (int k = 2; k <= count; ++k) {
        names.insert("test" + std::to_string(k) + ".out");
        if (k != 5) {
            names.insert("test" + std::to_string(k) + ".in");
        }
    }
    return names;
}

INSTANTIATE_TEST_SUITE_P(
    Folders, Offers,
    testing::Values(
        OfferCase{"Empty", {}, 0, 1, 0}, OfferCase{"HalfASample", {"sample.in"}, 0, 1, 1},
        OfferCase{"TheSample", {"sample.in", "sample.out"}, 1, 2, 1},
        OfferCase{"TwelveWholePairs", old_names(12), 12, 13, 12},
        OfferCase{"OldAndNewNamesMixed",
                  {"sample.in", ".1.out", "test2.in", ".2.in", "test2.out", ".3.in", "test3.out"},
                  3,
                  4,
                  3},
        OfferCase{"Renamed", {".1.in", ".1.out", ".2.in", ".2.out"}, 2, 3, 2},
        // Pairs whole up to 4, but more above: no count covers the folder.
        OfferCase{"APairWithALeadingZero", with_a_leading_zero(30), 0, 5, 30},
        OfferCase{"HalfAPairAboveTheWholeOnes", {"sample.in", "sample.out", "test2.in"}, 0, 2, 2},
        OfferCase{
            "AGapBeforeTheLastPair", {"sample.in", "sample.out", "test3.in", "test3.out"}, 0, 2, 3},
        OfferCase{"ANewNameFarAbove", {"sample.in", "sample.out", ".40.out"}, 0, 2, 40},
        OfferCase{"NoSample", {"test2.in", "test2.out"}, 0, 1, 2},
        // A name only like one of the run is a pair a person sees: above
        // the whole pairs, it leaves no count to offer.
        OfferCase{"PaddedPairsAboveTheSample",
                  {"sample.in", "sample.out", "test02.in", "test02.out", "test08.in", "test08.out"},
                  0,
                  2,
                  8},
        OfferCase{"APaddedPairAboveTheWholeOnes",
                  {"sample.in", "sample.out", "test2.in", "test2.out", "test03.in", "test03.out"},
                  0,
                  3,
                  3},
        OfferCase{"APairInAnotherCase",
                  {"sample.in", "sample.out", "test2.in", "test2.out", "Test3.in", "Test3.out"},
                  0,
                  3,
                  3},
        // Beside its file's own name, within the whole pairs, it stops nothing.
        OfferCase{"ANearMissBesideItsName",
                  {"sample.in", "sample.out", "test2.in", "test2.out", "test02.in"},
                  2,
                  3,
                  2}),
    [](const testing::TestParamInfo<OfferCase>& param_info) { return param_info.param.title; });

// Names under two spellings (--zeros) are of the run: a folder holding
// only those is refused for them, whatever the count, never as one with no
// test files.
TEST(PlansWithZeros, RefuseAFolderOfNamesOnlyUnderTwoSpellings)
{
    const std::vector<std::string_view> names{"test2.in", "test02.in", "notes.txt"};
    Interpreter interpreter;
    interpreter.list_folder = [&names](const NameVisitor& visit) {
        hand_names_to(visit, names);
        return 0;
    };
    for (const int count : {1, 2, 3}) {
        EXPECT_EQ(
            plan_run(count, read_listing(interpreter, Reading{Direction::forward, true})).decision,
            Decision::ambiguous_names)
            << count;
    }
    EXPECT_EQ(
        plan_for_any_count(read_listing(interpreter, Reading{Direction::forward, true})).decision,
        Decision::ambiguous_names);
}

} // namespace

namespace {

// The one status of several folders, from each folder's end: 0 only where
// every folder ended as 0; 2 only where none was changed (a check: none came
// to an answer); otherwise 1; an interruption's own status wherever one
// came, between folders too. No folder's place in the order decides it.
struct FoldersCase {
    const char* title;
    std::vector<RunEnd> ends;
    int status;
    std::vector<FolderOutcome> outcomes;
    int kept_from_folders = 0; // an interruption after the last of ends
    // Where set, how the whole ends: a check's folders end as a check.
    std::optional<Ending> ending = std::nullopt;
};

void PrintTo(const FoldersCase& c, std::ostream* os) { *os << c.title; }

class SeveralFolders : public testing::TestWithParam<FoldersCase> {};

TEST_P(SeveralFolders, EndWithOneStatusThatClaimsNoMoreThanIsTrue)
{
    const FoldersCase& c = GetParam();
    const RunEnd whole = folders_end(c.ends, c.kept_from_folders);
    EXPECT_EQ(exit_status(whole), c.status);
    if (c.ending) {
        EXPECT_EQ(whole.ending, *c.ending);
    }
    std::vector<FolderOutcome> outcomes;
    for (const RunEnd& end : c.ends) {
        outcomes.push_back(folder_outcome(end));
    }
    EXPECT_EQ(outcomes, c.outcomes);
}

const RunEnd renamed{Ending::planned, Decision::rename, 0, 0, true};
const RunEnd finished_before{Ending::planned, Decision::all_renamed_already, 0, 0};
// Every file had its new name, and ".info" was written for the count.
const RunEnd finished_with_info{Ending::planned, Decision::all_renamed_already, 0, 0, true};
const RunEnd a_file_failed{Ending::planned, Decision::rename, 1, 0, true};
// Its commands ran, but every one failed, and ".info" held its lines already.
const RunEnd every_file_failed{Ending::planned, Decision::rename, 1, 0, false};
const RunEnd refused_plan{Ending::planned, Decision::no_test_files, 0, 0};
const RunEnd refused_start{Ending::refused};
const RunEnd interrupted{Ending::interrupted, Decision::rename, 0, 130, true};
const RunEnd ready{Ending::ready};
const RunEnd not_ready{Ending::not_ready};

INSTANTIATE_TEST_SUITE_P(
    Ends, SeveralFolders,
    testing::Values(FoldersCase{"every folder renamed",
                                {renamed, finished_before},
                                0,
                                {FolderOutcome::done, FolderOutcome::done}},
                    FoldersCase{"one renamed and one refused",
                                {renamed, refused_plan},
                                1,
                                {FolderOutcome::done, FolderOutcome::refused}},
                    FoldersCase{"a refused one before a renamed one",
                                {refused_start, renamed},
                                1,
                                {FolderOutcome::refused, FolderOutcome::done}},
                    FoldersCase{"one with a failed file",
                                {renamed, a_file_failed},
                                1,
                                {FolderOutcome::done, FolderOutcome::partly_done}},
                    FoldersCase{"a failed file before a renamed one",
                                {a_file_failed, renamed},
                                1,
                                {FolderOutcome::partly_done, FolderOutcome::done}},
                    // Nothing was changed anywhere, though one folder had nothing to do.
                    FoldersCase{"one finished before and one refused",
                                {finished_before, refused_start},
                                2,
                                {FolderOutcome::done, FolderOutcome::refused}},
                    FoldersCase{"one given its info file and one refused",
                                {finished_with_info, refused_start},
                                1,
                                {FolderOutcome::done, FolderOutcome::refused}},
                    FoldersCase{"every folder refused",
                                {refused_plan, refused_start},
                                2,
                                {FolderOutcome::refused, FolderOutcome::refused}},
                    // Its commands failed, and nothing was changed anywhere.
                    FoldersCase{"all that ran failed beside a refused one",
                                {every_file_failed, refused_plan},
                                2,
                                {FolderOutcome::failed, FolderOutcome::refused}},
                    FoldersCase{"all that ran failed beside a renamed one",
                                {every_file_failed, renamed},
                                1,
                                {FolderOutcome::failed, FolderOutcome::done}},
                    FoldersCase{"interrupted in the second",
                                {renamed, interrupted},
                                130,
                                {FolderOutcome::done, FolderOutcome::interrupted}},
                    // The signal came during the second folder's last line:
                    // that folder is done, the third is not begun.
                    FoldersCase{"interrupted between folders",
                                {renamed, renamed},
                                143,
                                {FolderOutcome::done, FolderOutcome::done},
                                143},
                    // A check is no run: it changes nothing, and its answer
                    // is what counts.
                    // One folder is the whole: its commands all failed,
                    // and the start says so as that folder's run does.
                    FoldersCase{"one folder whose every file failed",
                                {every_file_failed},
                                1,
                                {FolderOutcome::failed}},
                    FoldersCase{"one folder not ready",
                                {not_ready},
                                1,
                                {FolderOutcome::not_ready},
                                0,
                                Ending::not_ready},
                    FoldersCase{"every folder ready",
                                {ready, ready},
                                0,
                                {FolderOutcome::ready, FolderOutcome::ready},
                                0,
                                Ending::ready},
                    FoldersCase{"a ready folder beside a refused one",
                                {ready, refused_start},
                                1,
                                {FolderOutcome::ready, FolderOutcome::refused},
                                0,
                                Ending::not_ready},
                    FoldersCase{"a refused folder before one not ready",
                                {refused_start, not_ready},
                                1,
                                {FolderOutcome::refused, FolderOutcome::not_ready},
                                0,
                                Ending::not_ready},
                    FoldersCase{"a ready folder before one not ready",
                                {ready, not_ready},
                                1,
                                {FolderOutcome::ready, FolderOutcome::not_ready},
                                0,
                                Ending::not_ready}),
    ByTitle());

} // namespace
