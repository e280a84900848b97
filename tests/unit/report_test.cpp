// The program's words: the refusals made from a plan, and lines of any
// length written whole.

#include "files.hpp"
#include "report.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct RefusalCase {
    const char* title;
    std::set<std::string> names;
    int count;
    const char* line; // why nothing changes
    Reading reading = {};
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.title; }

class Refusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, NameWhatTheFolderHolds)
{
    const RefusalCase& c = GetParam();
    const Plan plan = plan_run(c.count, listing_of(c.names, c.reading));
    EXPECT_EQ(why_nothing_changes(plan, "F"), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Plans, Refusals,
    testing::Values(
        // The last pair is named by the names it has: an old name left
        // there names it by its old names.
        RefusalCase{"LastPairWithAnOldNameLeft",
                    {"sample.in", "sample.out", "test2.in", ".2.out"},
                    3,
                    "the count is 3, but the last pair here is test2.in/test2.out"},
        // Only one of the last pair's files is there under its old name: the
        // pair is named by its old names all the same.
        RefusalCase{"LastPairWithOneOldNameOnly",
                    {"sample.in", "sample.out", "test2.out"},
                    3,
                    "the count is 3, but the last pair here is test2.in/test2.out"},
        RefusalCase{"LastPairRenamed",
                    {"sample.in", "sample.out", ".2.in", ".2.out"},
                    3,
                    "the count is 3, but the last pair here is .2.in/.2.out"},
        RefusalCase{"NearMissesOfBothKinds",
                    {"sample.in", "sample.out", "test02.in", "Test2.out"},
                    3,
                    "the count is 3, but the last pair here is sample.in/sample.out; the folder "
                    "holds test02.in, whose number has leading zeros (the run's names have "
                    "none: test2.in, not test02.in; --zeros takes it); the folder holds Test2.out, "
                    "which differs "
                    "from the run's name in case (test2.out, not Test2.out)"},
        RefusalCase{"OneNewNameTakenAndTheOtherFileMissing",
                    {"sample.in", ".1.in"},
                    1,
                    "no file of the 1 pair can be renamed: the new name .1.in is already taken, "
                    "and the other file is missing"},
        RefusalCase{"ManyNewNamesTakenAndOtherFilesMissing",
                    {"sample.in", ".1.in", "sample.out", ".1.out", "test3.in", ".3.in", "test4.out",
                     ".4.out"},
                    4,
                    "no file of the 4 pairs can be renamed: the new names .1.in, .1.out, .3.in "
                    "and 1 more are already taken, and the other files are missing"},
        RefusalCase{"NearMissesAboveTheCountAreNotNamed",
                    {"notes.txt", "test05.in"},
                    3,
                    "this folder holds no test files of this run (sample.in/sample.out, "
                    "testK.in/testK.out for K from 2 to 3, or their new names): F"},
        // Another tool's layout names its own pairs.
        RefusalCase{"NoNamesOfAPolygonFolder",
                    {"sample.in", "sample.out", "notes.txt"},
                    3,
                    "this folder holds no test files of this run (K/K.a for K from 1 to 3, or "
                    "their new names): F",
                    Reading{Direction::forward, false, false, Layout::polygon}},
        // The last pair is spelt as the folder spells it, the file that
        // is not there with its partner's zeros.
        RefusalCase{"LastPolygonPairWithoutItsAnswer",
                    {"01", "01.a", "02", "02.a", "03"},
                    4,
                    "the count is 4, but the last pair here is 03/03.a",
                    Reading{Direction::forward, false, false, Layout::polygon}},
        RefusalCase{"NoNamesOfANumberedFolderOfOnePair",
                    {"test1.in"},
                    1,
                    "this folder holds no test files of this run (1.in/1.out or 1.ans, or their "
                    "new names): F",
                    Reading{Direction::forward, false, false, Layout::numbered}}),
    [](const testing::TestParamInfo<RefusalCase>& param_info) { return param_info.param.title; });

// Where the interpreter names files only up to a length of their paths, a
// folder too deep is refused with the path the longest name would have:
// the folder's, a separator and the name, however long the folder's path.
TEST(Refusals, OfADeepFolderGiveTheLongestFilesWholePath)
{
    struct Case {
        std::size_t folder_path_length;
        std::size_t name_room;
        std::size_t file_path_length;
    };
    const std::set<std::string> names = old_names(12);
    for (const Case& c :
         {Case{249, 9, 260}, Case{258, 0, 269}, Case{267, 0, 278}, Case{509, 0, 520}}) {
        FolderLimits limits;
        limits.names_limited = true;
        limits.longest_file_path = 259;
        limits.folder_path_length = c.folder_path_length;
        limits.name_room = c.name_room;
        const Plan plan = plan_run(12, listing_of(names), limits);
        ASSERT_EQ(plan.decision, Decision::path_too_long) << c.folder_path_length;
        EXPECT_EQ(why_nothing_changes(plan, "F"),
                  "the folder's path is " + std::to_string(c.folder_path_length) +
                      " characters long, so the path of test12.out has " +
                      std::to_string(c.file_path_length) +
                      " characters, and the command interpreter takes paths of at most 259; move "
                      "the folder higher up, nearer the root of its drive: F");
    }
}

// A line longer than any buffer is written whole, from its start.
TEST(ReportLines, LongerThanTheBufferAreWrittenWhole)
{
    char* data = nullptr;
    std::size_t size = 0;
    // The stream allocates its own growing buffer and sets data and size only on a flush or close.
    std::FILE* to = open_memstream(&data, &size);
    const std::string path(600, 'p');
    report(to, {"could not read the folder ", path, ": it is gone"});
    // Closing comes before the comparison, since until then data and size need not match what was
    // written.
    std::fclose(to);
    // The expected text shows that report itself adds the "ren: " prefix and the newline.
    EXPECT_EQ(std::string(data, size), "ren: could not read the folder " + path + ": it is gone\n");
    // The buffer outlives its stream and belongs to the caller.
    std::free(data);
}

// A folder named in the lines is named only while the work in it runs: a
// line after it, even one after work that stopped with an exception, names
// none, and a folder named inside another is named in its place.
TEST(ReportLines, NameTheFolderOnlyWhileItsWorkRuns)
{
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* to = open_memstream(&data, &size);
    with_folder_in_lines("t1", [&] {
        report(to, {"in t1"});
        with_folder_in_lines("t2", [&] { report(to, {"in t2"}); });
        report(to, {"in t1 again"});
    });
    try {
        with_folder_in_lines("t3", [] { throw std::runtime_error("stopped"); });
    } catch (const std::runtime_error&) {
    }
    report(to, {"after them"});
    std::fclose(to);
    EXPECT_EQ(std::string(data, size),
              "ren: t1: in t1\nren: t2: in t2\nren: t1: in t1 again\nren: after them\n");
    std::free(data);
}

// The progress line marks thousands, covers a longer line shown before it,
// and is cleared with spaces, the cursor back at its start.
TEST(ProgressLines, AreWrittenOverEachOtherAndCleared)
{
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* to = open_memstream(&data, &size);
    // The last argument is the width of the line already on screen, 0 when there is none. The
    // result is handed to the next call, which needs it to know how much to cover.
    const std::size_t first = report_progress(to, 1234567, 2000000, 0);
    const std::size_t second = report_progress(to, 3200, 10000, first);
    clear_progress_line(to, second);
    std::fclose(to);
    const std::string long_line = "renaming: 1234567 of 2000000 files";
    const std::string short_line = "renaming: 3200 of 10000 files";
    EXPECT_EQ(first, long_line.size());
    // The second line has 29 characters but is padded with 5 spaces to cover the first one's 34.
    // The width returned is the padded 34, so that clearing wipes all of it.
    EXPECT_EQ(second, long_line.size());
    const std::string padding(long_line.size() - short_line.size(), ' ');
    EXPECT_EQ(std::string(data, size), "\r" + long_line + "\r" + short_line + padding + "\r" +
                                           std::string(long_line.size(), ' ') + "\r");
    std::free(data);
}

// The closing lines count what came of the files, each in the singular
// for one file, by its own count.
struct ClosingCase {
    const char* title;
    std::int64_t already_renamed;
    std::int64_t renamed_meanwhile;
    std::int64_t not_renamed;
    // In the order written, without line ends. A count of zero has no line at all.
    std::vector<std::string> lines;
};

void PrintTo(const ClosingCase& c, std::ostream* os) { *os << c.title; }

class ClosingLines : public testing::TestWithParam<ClosingCase> {};

TEST_P(ClosingLines, CountEachOutcomeInItsOwnNumber)
{
    const ClosingCase& c = GetParam();
    // Two pairs make the 4 files that each expected line counts against.
    const Plan plan = plan_run(2, listing_of({"sample.in", "sample.out", "test2.in", "test2.out"}));
    Tally tally = start_tally(plan);
    // The counts are set by hand over the fresh tally, so the wording is tested without renaming
    // anything.
    tally.already_renamed = c.already_renamed;
    tally.renamed_meanwhile = c.renamed_meanwhile;
    tally.not_renamed = c.not_renamed;
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* to = open_memstream(&data, &size);
    report_closing(to, plan, tally);
    std::fclose(to);
    // Comparing whole vectors also catches an extra line, a missing one or a changed order.
    EXPECT_EQ(lines_of(std::string(data, size)), c.lines);
    std::free(data);
}

// The later cases mix one with larger counts, so that a singular chosen by the wrong count would
// show: 2 files "had their new names" while 1 "got its new name".
INSTANTIATE_TEST_SUITE_P(
    Tallies, ClosingLines,
    testing::Values(
        ClosingCase{"OneOfEach",
                    1,
                    1,
                    1,
                    {"ren: 1 of 4 files already had its new name",
                     "ren: 1 of 4 files got its new name during the run from something else",
                     "ren: not renamed: 1 of 4 files"}},
        ClosingCase{"OneMeanwhileAmongOthersLeftOut",
                    2,
                    1,
                    0,
                    {"ren: 2 of 4 files already had their new names",
                     "ren: 1 of 4 files got its new name during the run from something else"}},
        ClosingCase{"OneLeftOutAmongOthersMeanwhile",
                    1,
                    3,
                    0,
                    {"ren: 1 of 4 files already had its new name",
                     "ren: 3 of 4 files got their new names during the run from something else"}}),
    [](const testing::TestParamInfo<ClosingCase>& param_info) { return param_info.param.title; });

} // namespace
