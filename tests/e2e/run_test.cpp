// End-to-end cases of the run itself: the count it reads, the files it
// renames and leaves alone, what it reports and its exit status.

#include "harness.hpp"

#include <algorithm>
#include <fstream>
#include <functional>
#include <ostream>
#include <vector>

#include <sys/stat.h>

namespace {

// A count, however written, and a whole folder of its pairs.
struct WholeFolderCase {
    const char* title;
    const char* input;
    int count;
};

void PrintTo(const WholeFolderCase& c, std::ostream* os) { *os << c.title; }

class WholeFolders : public RenRun, public testing::WithParamInterface<WholeFolderCase> {};

TEST_P(WholeFolders, AreRenamedAndTheInfoFileWritten)
{
    const WholeFolderCase& c = GetParam();
    write_pairs(c.count);
    const RunResult result = run(c.input);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(folder(), converted_folder(c.count));
}

INSTANTIATE_TEST_SUITE_P(Counts, WholeFolders,
                         testing::Values(WholeFolderCase{"three pairs", "3\n", 3},
                                         WholeFolderCase{"blank lines and letters around 12",
                                                         "\n  \n 12abc\n", 12},
                                         WholeFolderCase{"a plus and leading zeros", "+007", 7}),
                         ByTitle());

TEST(InfoText, EndsItsLinesAsThePlatformWritesText)
{
    // 9 bytes on Windows for 3.
    EXPECT_EQ(info_text("3"), on_windows() ? "3\r\n1000\r\n" : "3\n1000\n");
}

// A count that cannot be used changes nothing, not even an old ".info".
struct RefusedCountCase {
    const char* title;
    const char* input;
};

void PrintTo(const RefusedCountCase& c, std::ostream* os)
{
    *os << testing::PrintToString(c.input);
}

class RefusedCounts : public RenRun, public testing::WithParamInterface<RefusedCountCase> {};

TEST_P(RefusedCounts, ChangeNothing)
{
    write_pairs(2);
    write(".info", "old info");
    const Folder before = folder();
    const RunResult result = run(GetParam().input);
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(says(result, "a whole number from 1 to 2147483647")) << result.errors;
    EXPECT_TRUE(says(result, "nothing was changed")) << result.errors;
    EXPECT_EQ(folder(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, RefusedCounts,
    testing::Values(RefusedCountCase{"empty input", ""},
                    RefusedCountCase{"blank lines alone", " \n\n"},
                    RefusedCountCase{"a word", "abc"}, RefusedCountCase{"a minus sign alone", "-"},
                    RefusedCountCase{"zero", "0"}, RefusedCountCase{"a negative number", "-5"},
                    RefusedCountCase{"far past the largest count", "99999999999"},
                    RefusedCountCase{"one past the largest count", "2147483648"},
                    RefusedCountCase{"two to the 64 plus one", "18446744073709551617"},
                    RefusedCountCase{"thirty digits", "123456789012345678901234567890"}),
    ByTitle());

TEST_F(RenRun, AMissingMiddleFileIsReportedAndTheRestRenamed)
{
    write_pairs(3);
    fs::remove(folder_ / "test2.out");
    const RunResult result = run("3");
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(says(result, "test2.out was not renamed to .2.out")) << result.errors;
    EXPECT_TRUE(says(result, "not renamed: 1 of 6 files")) << result.errors;
    Folder expected = converted_folder(3);
    expected.erase(".2.out");
    EXPECT_EQ(folder(), expected);
}

// A second run in the folder the first one converted finds every file with
// its new name: it changes nothing, not even ".info", and says so in one line.
TEST_F(RenRun, ASecondRunFindsEveryFileRenamedAndChangesNothing)
{
    write_pairs(3);
    ASSERT_EQ(run("3").status, 0);
    const Folder after_first = folder();
    const RunResult result = run("3");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(lines_of(result.errors),
              (std::vector<std::string>{"ren: every file of the 3 pairs already has its new name; "
                                        "nothing was changed"}));
    EXPECT_EQ(folder(), after_first);
}

// The whole plan is checked against the folder before anything changes: a
// folder that holds nothing for the count, or a count past every pair, is
// refused with exit status 2 and left exactly as it was; files that already
// have their new names are neither run nor failures; old names above
// the count are named and left.
struct LookCase {
    const char* title;
    std::function<void(const RenRun&)> setup;
    const char* count;
    int status;
    std::function<Folder(Folder before)> after; // the folder afterwards, from the one before
    std::vector<std::string> lines;             // as lines_about takes them
    bool native_only;                           // names whose case matters
};

void PrintTo(const LookCase& c, std::ostream* os) { *os << c.title; }

class TheFolderIsRead : public RenRun, public testing::WithParamInterface<LookCase> {};

TEST_P(TheFolderIsRead, BeforeAnythingChanges)
{
    const LookCase& c = GetParam();
    if (c.native_only && on_windows()) {
        GTEST_SKIP() << "names whose case matters are a native case";
    }
    c.setup(*this);
    const Folder before = folder();
    const RunResult result = run(c.count);
    EXPECT_EQ(result.status, c.status) << result.errors;
    EXPECT_EQ(folder(), c.after(before));
    EXPECT_EQ(program_lines(result), lines_about(c.lines, folder_));
}

Folder unchanged(Folder before) { return before; }

// The folder after a run of count, except that the names of kept are as
// they were before it and the names of gone are not there.
std::function<Folder(const Folder&)> converted(int count, std::vector<std::string> kept = {},
                                               std::vector<std::string> gone = {})
{
    return [count, kept, gone](const Folder& before) {
        return converted_except(count, before, kept, gone);
    };
}

INSTANTIATE_TEST_SUITE_P(
    Folders, TheFolderIsRead,
    testing::Values(
        LookCase{"the wrong folder",
                 [](const RenRun& test) { test.write("notes.txt", "notes"); },
                 "3",
                 2,
                 unchanged,
                 {"ren: this folder holds no test files of this run (sample.in/sample.out, "
                  "testK.in/testK.out for K from 2 to 3, or their new names): {folder}; nothing "
                  "was changed"},
                 false},
        // Started in the parent of the test folders: the line names the
        // subfolders that hold a run.
        LookCase{"the parent of the test folders",
                 [](const RenRun& test) {
                     for (const char* sub : {"tests", "more", "notes"}) {
                         fs::create_directory(test.folder_ / sub);
                     }
                     test.write("tests/sample.in", "input of 1");
                     test.write("tests/sample.out", "output of 1");
                     test.write("more/.1.in", "input of 1");
                     test.write("notes/notes.txt", "notes");
                 },
                 "2",
                 2,
                 unchanged,
                 {"ren: this folder holds no test files of this run (sample.in/sample.out, "
                  "test2.in/test2.out, or their new names): {folder}; its subfolders more and "
                  "tests hold test files: give them as the folders to work in, each with the "
                  "count it offers, as in: {ren} --auto more tests; nothing was changed"},
                 false},
        LookCase{
            "a count past the last pair",
            [](const RenRun& test) { test.write_pairs(12); },
            "15",
            2,
            unchanged,
            {"ren: the count is 15, but the last pair here is test12.in/test12.out; nothing was "
             "changed"},
            false},
        // The count's own pair has none of its names, but a pair above it
        // has: the line names what is above, not a "last pair".
        LookCase{"a count whose pair is missing below a pair that is there",
                 [](const RenRun& test) {
                     test.write_pairs(9);
                     test.write("test32.out", "output of 32");
                 },
                 "10",
                 2,
                 unchanged,
                 {"ren: the count is 10, but pair 10 has none of its files here "
                  "(test10.in/test10.out or .10.in/.10.out), though the folder holds test32.out "
                  "above it; nothing was changed"},
                 false},
        // The same with a new name above the count.
        LookCase{"a count whose pair is missing below a new name that is there",
                 [](const RenRun& test) {
                     test.write_pairs(9);
                     test.write(".32.out", "output of 32");
                 },
                 "10",
                 2,
                 unchanged,
                 {"ren: the count is 10, but pair 10 has none of its files here "
                  "(test10.in/test10.out or .10.in/.10.out), though the folder holds .32.out "
                  "above it; nothing was changed"},
                 false},
        LookCase{"the largest count in a folder of 12 pairs",
                 [](const RenRun& test) { test.write_pairs(12); },
                 "2147483647",
                 2,
                 unchanged,
                 {"ren: the count is 2147483647, but the last pair here is test12.in/test12.out; "
                  "nothing was changed"},
                 false},
        LookCase{"every new name taken",
                 [](const RenRun& test) {
                     test.write_pairs(2);
                     for (const char* name : {".1.in", ".1.out", ".2.in", ".2.out"}) {
                         test.write(name, "someone else's file");
                     }
                 },
                 "2",
                 2,
                 unchanged,
                 {"ren: no file of the 2 pairs can be renamed: the new names .1.in, .1.out, "
                  ".2.in and 1 more are already taken; nothing was changed"},
                 false},
        LookCase{
            "a count too low",
            [](const RenRun& test) { test.write_pairs(12); },
            "10",
            0,
            converted(10, {"test11.in", "test11.out", "test12.in", "test12.out"}),
            {"ren: test11.in, test11.out, test12.in and 1 more are above the count of 10 and left "
             "as they are"},
            false},
        LookCase{"a finished folder, the same count",
                 [](const RenRun& test) { test.write_all(converted_folder(3)); },
                 "3",
                 0,
                 unchanged,
                 {"ren: every file of the 3 pairs already has its new name; nothing was changed"},
                 false},
        LookCase{"a finished folder, a lower count",
                 [](const RenRun& test) { test.write_all(converted_folder(3)); },
                 "2",
                 2,
                 unchanged,
                 {"ren: every file of the 2 pairs already has its new name, but .info holds the "
                  "count 3 and the folder holds .3.in and .3.out above 2: give the count of all "
                  "its pairs, or remove .info where 2 is the count; nothing was changed"},
                 false},
        LookCase{
            "a finished folder, a higher count",
            [](const RenRun& test) { test.write_all(converted_folder(3)); },
            "4",
            2,
            unchanged,
            {"ren: the count is 4, but the last pair here is .3.in/.3.out; nothing was changed"},
            false},
        LookCase{"a folder left half done",
                 [](const RenRun& test) {
                     test.write_all(converted_folder(2));
                     test.write_pairs(4, 3);
                 },
                 "4",
                 0,
                 converted(4),
                 {"ren: 4 of 8 files already had their new names"},
                 false},
        LookCase{"a pair missing in the middle",
                 [](const RenRun& test) {
                     test.write_pairs(3);
                     fs::remove(test.folder_ / "test2.in");
                     fs::remove(test.folder_ / "test2.out");
                 },
                 "3",
                 1,
                 converted(3, {}, {".2.in", ".2.out"}),
                 {"ren: test2.in was not renamed to .2.in: there is no such file",
                  "ren: test2.out was not renamed to .2.out: there is no such file",
                  "ren: not renamed: 2 of 6 files"},
                 false},
        LookCase{"a number written with a leading zero",
                 [](const RenRun& test) {
                     test.write_pairs(3);
                     fs::rename(test.folder_ / "test3.in", test.folder_ / "test03.in");
                 },
                 "3",
                 1,
                 converted(3, {"test03.in"}, {".3.in"}),
                 {"ren: test3.in was not renamed to .3.in: test3.in is not here; test03.in is "
                  "(--zeros takes it for test3.in)",
                  "ren: not renamed: 1 of 6 files"},
                 false},
        LookCase{"a name in other letters' case",
                 [](const RenRun& test) {
                     test.write_pairs(2);
                     fs::rename(test.folder_ / "test2.in", test.folder_ / "Test2.in");
                 },
                 "2",
                 1,
                 converted(2, {"Test2.in"}, {".2.in"}),
                 {"ren: test2.in was not renamed to .2.in: test2.in is not here; Test2.in is",
                  "ren: not renamed: 1 of 4 files"},
                 true},
        // Refused, the line names what the folder does hold.
        LookCase{
            "numbers written with leading zeros",
            [](const RenRun& test) {
                test.write_pairs(1);
                for (const char* name : {"test02.in", "test02.out", "test03.in", "test03.out",
                                         "test04.in", "test04.out"}) {
                    test.write(name, name);
                }
            },
            "4",
            2,
            unchanged,
            {"ren: the count is 4, but the last pair here is sample.in/sample.out; the folder "
             "holds test02.in, test02.out, test03.in and 3 more, whose numbers have leading zeros "
             "(the run's names have none: test2.in, not test02.in; --zeros takes them); nothing "
             "was changed"},
            false},
        LookCase{
            "names in other letters' case",
            [](const RenRun& test) {
                for (const char* name : {"SAMPLE.IN", "SAMPLE.OUT", "TEST2.IN", "TEST2.OUT"}) {
                    test.write(name, name);
                }
            },
            "2",
            2,
            unchanged,
            {"ren: this folder holds no test files of this run (sample.in/sample.out, "
             "test2.in/test2.out, or their new names): {folder}; the folder "
             "holds SAMPLE.IN, SAMPLE.OUT, TEST2.IN and 1 more, which differ from the run's names "
             "in "
             "case (sample.in, not SAMPLE.IN); nothing was changed"},
            true},
        // A near miss of an output file is named too, and only where the
        // file is missing, never where its new name is taken.
        LookCase{"an output file's number written with a leading zero",
                 [](const RenRun& test) {
                     test.write_pairs(1);
                     test.write("test2.in", "input of 2");
                     test.write("test02.out", "output of 2");
                 },
                 "2",
                 1,
                 converted(2, {"test02.out"}, {".2.out"}),
                 {"ren: test2.out was not renamed to .2.out: test2.out is not here; test02.out is "
                  "(--zeros takes it for test2.out)",
                  "ren: not renamed: 1 of 4 files"},
                 false},
        LookCase{"a near miss beside a taken new name",
                 [](const RenRun& test) {
                     test.write_pairs(2);
                     test.write("test02.in", "like input of 2");
                     test.write(".2.in", "taken");
                 },
                 "2",
                 1,
                 converted(2, {".2.in", "test2.in", "test02.in"}),
                 {"ren: test2.in was not renamed to .2.in: the new name is already taken",
                  "ren: not renamed: 1 of 4 files"},
                 false},
        LookCase{"a new name taken",
                 [](const RenRun& test) {
                     test.write_pairs(2);
                     test.write(".2.in", "taken");
                 },
                 "2",
                 1,
                 converted(2, {".2.in", "test2.in"}),
                 {"ren: test2.in was not renamed to .2.in: the new name is already taken",
                  "ren: not renamed: 1 of 4 files"},
                 false}),
    ByTitle());

// A run that ended with a failure, run again once the file is there, renames
// it and leaves ".info", which already holds what it would write, as it
// was: the same file, never a new one moved into place.
TEST_F(NativeRun, AnInfoFileThatHoldsTheCountAlreadyIsLeftAsItIs)
{
    write_pairs(3);
    fs::rename(folder_ / "test2.in", scratch_ / "test2.in");
    ASSERT_EQ(run("3").status, 1);
    struct stat first {};
    ASSERT_EQ(stat((folder_ / ".info").c_str(), &first), 0);
    fs::rename(scratch_ / "test2.in", folder_ / "test2.in");
    const RunResult again = run("3");
    EXPECT_EQ(again.status, 0) << again.errors;
    struct stat second {};
    ASSERT_EQ(stat((folder_ / ".info").c_str(), &second), 0);
    EXPECT_EQ(second.st_ino, first.st_ino);
    EXPECT_EQ(folder(), converted_folder(3));
    // A lower count in the finished folder is refused, and says that
    // ".info" still holds the count before.
    const RunResult lower = run("2");
    EXPECT_EQ(lower.status, 2) << lower.errors;
    EXPECT_TRUE(
        says(lower, ".info holds the count 3 and the folder holds .3.in and .3.out above 2"))
        << lower.errors;
    EXPECT_EQ(read_file(folder_ / ".info"), info_text("3"));
}

TEST_F(RenRun, ANewSampleIsNotRenamedOverTheNumberedOne)
{
    write_pairs(1);
    ASSERT_EQ(run("1").status, 0);
    write("sample.in", "a newer sample");
    const RunResult result = run("1");
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(says(result, "sample.in was not renamed to .1.in")) << result.errors;
    EXPECT_EQ(read_file(folder_ / ".1.in"), "input of 1");
    EXPECT_EQ(read_file(folder_ / "sample.in"), "a newer sample");
    EXPECT_EQ(read_file(folder_ / ".1.out"), "output of 1");
    // Nothing the interpreter said went into the info file.
    EXPECT_EQ(read_file(folder_ / ".info"), info_text("1"));
}

TEST_F(RenRun, PairsAboveTheCountAndOtherNamesAreLeftAlone)
{
    write_pairs(4);
    write("notes.txt", "notes");
    write("test2.ans", "answer");
    EXPECT_EQ(run("2").status, 0);
    Folder expected = converted_folder(2);
    expected["test3.in"] = "input of 3";
    expected["test3.out"] = "output of 3";
    expected["test4.in"] = "input of 4";
    expected["test4.out"] = "output of 4";
    expected["notes.txt"] = "notes";
    expected["test2.ans"] = "answer";
    EXPECT_EQ(folder(), expected);
}

// Among thousands of other files (where ren.exe looks a line's files up by
// name rather than reading the folder again), each file is judged by its own
// names: a new name that is a second link to the very file under the old
// name is taken, and the file is not renamed; a missing file is reported;
// the rest are renamed, and the other files are left as they are.
TEST_F(RenRun, AmongThousandsOfOtherFilesEachFileIsJudgedByItsOwnNames)
{
    write_pairs(3);
    Folder expected = converted_folder(3);
    for (int other = 0; other < 3000; ++other) {
        const std::string name = "notes" + std::to_string(other) + ".txt";
        write(name, "");
        expected[name] = "";
    }
    fs::create_hard_link(folder_ / "test2.in", folder_ / ".2.in");
    fs::remove(folder_ / "test3.out");
    expected["test2.in"] = "input of 2";
    expected.erase(".3.out");
    const RunResult result = run("3");
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(says(result, "test2.in was not renamed to .2.in: the new name is already taken"))
        << result.errors;
    EXPECT_TRUE(says(result, "test3.out was not renamed to .3.out: there is no such file"))
        << result.errors;
    EXPECT_TRUE(says(result, "not renamed: 2 of 6 files")) << result.errors;
    EXPECT_EQ(folder(), expected);
}

// Reports that cannot be written never cut the run short, and the exit
// status still tells.
class ReportsWithNowhereToGo : public RenRun, public testing::WithParamInterface<Reports> {};

TEST_P(ReportsWithNowhereToGo, DoNotStopTheRun)
{
    // Enough failures that the reports overflow any buffer before the pairs
    // that exist come up.
    const int count = 2000;
    const int first_existing = count - 10;
    write_pairs(count, first_existing);
    RunOptions options;
    options.reports = GetParam();
    const RunResult result = run(std::to_string(count), options);
    EXPECT_EQ(result.status, 1) << result.errors;
    Folder expected = pairs_with_new_names(count, first_existing);
    expected[".info"] = info_text(std::to_string(count));
    EXPECT_EQ(folder(), expected);
    if (GetParam() == Reports::first_line_only) {
        EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, ReportsWithNowhereToGo,
                         testing::Values(Reports::closed, Reports::first_line_only),
                         [](const testing::TestParamInfo<Reports>& param_info) {
                             return param_info.param == Reports::closed ? "StandardErrorClosed"
                                                                        : "AReaderThatGoesAway";
                         });

// Two runs started in one folder, the second while the first is under way
// (a double click twice, a script started twice): the second overtakes the
// first and renames what the first has not reached. Every file the first
// then finds renamed has its new name, so neither run reports a failure and
// both exit 0. Natively the first run is held for a moment by strace at a
// rename, so the second surely overtakes it: at its first rename, just after
// its reading of the folder (and .info), which did not yet see pair 2 (it
// came into the folder late, as a reading made while another run renames
// can miss a file); or at its second, between two of its own files.
struct OvertakenCase {
    const char* title;
    int held_at_rename;        // the first run's rename at which it is held
    const char* second_starts; // the second run starts once this name is there
    bool pair_two_late;        // pair 2 comes into the folder after the first run's reading
    const char* first_says;
};

void PrintTo(const OvertakenCase& c, std::ostream* os) { *os << c.title; }

class TwoRunsAtOnce : public RenRun, public testing::WithParamInterface<OvertakenCase> {};

TEST_P(TwoRunsAtOnce, InOneFolderBothSucceed)
{
    const OvertakenCase& c = GetParam();
    const bool hold = !on_windows();
    if (hold && !skip_unless(strace_works(),
                             "strace is not installed or may not trace (Debian package strace)")) {
        return;
    }
    const int count = 300;
    write_pairs(count);
    const auto path = [this](const std::string& name) {
        return quoted_for_shell((scratch_ / name).string());
    };
    std::string bring_pair_two;
    if (hold && c.pair_two_late) {
        fs::create_directory(scratch_ / "late");
        for (const char* name : {"test2.in", "test2.out"}) {
            fs::rename(folder_ / name, scratch_ / "late" / name);
        }
        bring_pair_two = "mv " + path("late/test2.in") + " " + path("late/test2.out") + " . && ";
    }
    const fs::path in = scratch_ / "count";
    std::ofstream(in) << count;
    const std::string first = (hold ? under_strace("-o /dev/null -e trace=renameat2 "
                                                   "-e inject=renameat2:delay_enter=1500000:when=" +
                                                   std::to_string(c.held_at_rename) + " ")
                                    : "") +
                              setting("REN_PROGRAM");
    const std::string command =
        "cd " + quoted_for_shell(folder_.string()) + " && { " + first + " < " + path("count") +
        " 2> " + path("first") + " & pid=$!; i=0; while [ ! -e " +
        (hold ? c.second_starts : ".1.in") +
        " ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i+1)); done; " + bring_pair_two +
        setting("REN_PROGRAM") + " < " + path("count") + " 2> " + path("second") + "; echo $? > " +
        path("second.status") + "; wait $pid; echo $? > " + path("first.status") + "; }";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const char* run_name : {"first", "second"}) {
        const std::string errors = read_file(scratch_ / run_name);
        EXPECT_EQ(read_file(scratch_ / (std::string(run_name) + ".status")), "0\n")
            << run_name << ": " << errors;
        EXPECT_EQ(errors.find("was not renamed"), std::string::npos) << run_name << ": " << errors;
    }
    if (hold) {
        EXPECT_EQ(lines_of(read_file(scratch_ / "first")),
                  (std::vector<std::string>{c.first_says}));
    }
    EXPECT_EQ(folder(), converted_folder(count));
}

INSTANTIATE_TEST_SUITE_P(
    Holds, TwoRunsAtOnce,
    testing::Values(
        OvertakenCase{"HeldJustAfterItsReading", 1, ".info", true,
                      "ren: 600 of 600 files got their new names during the run from something "
                      "else"},
        OvertakenCase{"OvertakenBetweenTwoOfItsFiles", 2, ".1.in", false,
                      "ren: 599 of 600 files got their new names during the run from something "
                      "else"}),
    ByTitle());

// Many runs at once, again and again: four runs of the program started
// together in a folder of 300 fresh pairs, three rounds. Every run exits 0
// and reports no file as not renamed, and the folder is whole each time.
// Bounded in count, and never timed.
TEST_F(NativeRun, ManyRunsAtOnceEachSucceedAndLeaveTheFolderWhole)
{
    for (int round = 0; round < 3; ++round) {
        for (const auto& [name, content] : folder()) {
            fs::remove(folder_ / name);
        }
        write_pairs(300);
        std::string runs;
        for (int k = 1; k <= 4; ++k) {
            const std::string at =
                quoted_for_shell((scratch_ / ("run" + std::to_string(k))).string());
            runs += "(" + setting("REN_PROGRAM") + " < " + at + ".in 2> " + at +
                    ".err; echo $? > " + at + ".status) & ";
            write_file(scratch_ / ("run" + std::to_string(k) + ".in"), "300\n");
        }
        RunOptions together;
        together.program = "sh -c " + quoted_for_shell(runs + "wait");
        ASSERT_EQ(run("", together).status, 0);
        for (int k = 1; k <= 4; ++k) {
            const std::string at = (scratch_ / ("run" + std::to_string(k))).string();
            EXPECT_EQ(read_file(at + ".status"), "0\n") << "round " << round << ", run " << k;
            EXPECT_EQ(read_file(at + ".err").find("was not renamed"), std::string::npos)
                << read_file(at + ".err");
        }
        EXPECT_EQ(folder(), converted_folder(300)) << "round " << round;
    }
}

// A folder given as the argument is worked in as if the program had been
// started there, the interpreter too: its pairs are renamed, and nothing
// where the program was started. Given by a relative or an absolute path.
class FolderArgument : public RenRun, public testing::WithParamInterface<bool> {};

TEST_P(FolderArgument, IsWorkedInAsIfStartedThere)
{
    const bool absolute = GetParam();
    write_pairs(3);
    RunOptions options;
    options.start_in = scratch_;
    options.arguments = "-v " + quoted_for_shell(absolute ? (on_windows() ? windows_path(folder_)
                                                                          : folder_.string())
                                                          : std::string("tests"));
    const Folder around = listing(scratch_);
    const RunResult result = run("3", options);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(folder(), converted_folder(3));
    EXPECT_EQ(lines_of(result.output).size(), 6u) << result.output;
    // Where it was started, only what the harness itself writes changed.
    Folder now = listing(scratch_);
    for (const char* harness_file : {"stdin", "stdout", "stderr", "status"}) {
        now.erase(harness_file);
    }
    Folder expected = around;
    for (const char* harness_file : {"stdin", "stdout", "stderr", "status"}) {
        expected.erase(harness_file);
    }
    for (auto entry = now.begin(); entry != now.end();) {
        entry = entry->first.rfind("tests/", 0) == 0 ? now.erase(entry) : std::next(entry);
    }
    for (auto entry = expected.begin(); entry != expected.end();) {
        entry = entry->first.rfind("tests/", 0) == 0 ? expected.erase(entry) : std::next(entry);
    }
    EXPECT_EQ(now, expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, FolderArgument, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& param_info) {
                             return param_info.param ? "Absolute" : "Relative";
                         });

// After "--", an argument that looks like an option is the folder: the
// folder named -n is worked in, and nothing is previewed.
TEST_F(RenRun, TheEndOfTheOptionsLetsAFolderStartWithADash)
{
    const fs::path dashed = scratch_ / "-n";
    fs::create_directory(dashed);
    for (const char* name : {"sample.in", "sample.out", "test2.in", "test2.out"}) {
        write_file(dashed / name, name);
    }
    RunOptions options;
    options.start_in = scratch_;
    options.arguments = "-- -n";
    const RunResult result = run("2", options);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output, "");
    Folder expected{{".1.in", "sample.in"},
                    {".1.out", "sample.out"},
                    {".2.in", "test2.in"},
                    {".2.out", "test2.out"},
                    {".info", info_text("2")}};
    EXPECT_EQ(listing(dashed), expected);
}

// A folder argument that is no folder, even after one that is, is refused
// before the count is read, and nothing changes anywhere.
TEST_F(RenRun, AFolderArgumentThatIsNoFolderIsRefused)
{
    write_pairs(2);
    const std::string typed = on_windows() ? ".\\ren.exe" : "ren";
    const Folder before = folder();
    RunOptions options;
    options.arguments = "sample.in";
    const RunResult file = run("2", options);
    EXPECT_EQ(file.status, 2);
    EXPECT_EQ(program_lines(file).size(), 1u) << file.errors;
    EXPECT_EQ(file.errors.rfind("ren: 'sample.in' is not a folder to work in (", 0), 0u)
        << file.errors;
    options.arguments = ". sample.in";
    const RunResult two = run("2\n2\n", options);
    EXPECT_EQ(two.status, 2);
    EXPECT_EQ(program_lines(two).size(), 1u) << two.errors;
    EXPECT_EQ(two.errors.rfind("ren: 'sample.in' is not a folder to work in (", 0), 0u)
        << two.errors;
    EXPECT_EQ(folder(), before);
}

// Where a folder holds nothing of any run, only its own real subfolders are
// searched for one: not its parent through "..", and not a folder elsewhere
// that a link in it leads to.
struct SearchCase {
    const char* title;
    std::function<fs::path(const RenRun&)> setup; // gives the folder to start in
    bool native_only;                             // a link to a folder
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.title; }

class TheSubfolderSearch : public RenRun, public testing::WithParamInterface<SearchCase> {};

TEST_P(TheSubfolderSearch, NamesNoFolderOutsideThisOne)
{
    const SearchCase& c = GetParam();
    if (c.native_only && on_windows()) {
        GTEST_SKIP() << "a link to a folder is a native case";
    }
    RunOptions options;
    options.start_in = c.setup(*this);
    const Folder before = listing(options.start_in);
    const RunResult result = run("2", options);
    EXPECT_EQ(result.status, 2) << result.errors;
    EXPECT_EQ(program_lines(result),
              (std::vector<std::string>{
                  "ren: this folder holds no test files of this run (sample.in/sample.out, "
                  "test2.in/test2.out, or their new names): " +
                  shown_path(options.start_in) + "; nothing was changed"}));
    EXPECT_EQ(listing(options.start_in), before);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, TheSubfolderSearch,
    testing::Values(SearchCase{"an empty folder within a task folder",
                               [](const RenRun& test) {
                                   test.write_pairs(2);
                                   fs::create_directory(test.folder_ / "empty");
                                   return test.folder_ / "empty";
                               },
                               false},
                    SearchCase{"a link to a task folder elsewhere",
                               [](const RenRun& test) {
                                   const fs::path elsewhere = test.scratch_ / "elsewhere";
                                   fs::create_directory(elsewhere);
                                   for (const char* name : {"sample.in", "sample.out"}) {
                                       write_file(elsewhere / name, name);
                                   }
                                   fs::create_directory_symlink(elsewhere, test.folder_ / "linked");
                                   fs::create_directory(test.folder_ / "notes");
                                   return test.folder_;
                               },
                               true}),
    ByTitle());

// The count the folder offers (--auto) covers every pair a person sees
// there: a name only like one of the run (padded, or in another case where
// case matters) above the whole pairs leaves no count, and its line says
// why; with --zeros the padded names are the pairs' own.
struct AutoCase {
    const char* title;
    std::function<Folder()> folder;
    const char* options;
    bool native_only; // where case matters
    int status;
    std::vector<std::string> lines;
    std::function<Folder(const Folder& before)> after;
};

void PrintTo(const AutoCase& c, std::ostream* os) { *os << c.title; }

class TheOfferedCount : public RenRun, public testing::WithParamInterface<AutoCase> {};

TEST_P(TheOfferedCount, CoversEveryPairThere)
{
    const AutoCase& c = GetParam();
    if (c.native_only && on_windows()) {
        GTEST_SKIP() << "names differ by case only natively";
    }
    write_all(c.folder());
    const Folder before = folder();
    RunOptions options;
    options.arguments = c.options;
    const RunResult result = run("", options);
    EXPECT_EQ(result.status, c.status) << result.errors;
    EXPECT_EQ(program_lines(result), c.lines);
    EXPECT_EQ(folder(), c.after(before));
}

// pairs 1 to count under their old names, and then more.
std::function<Folder()> pairs_and(int count, const Folder& more)
{
    return [count, more] {
        Folder folder = pairs_with_old_names(count);
        folder.insert(more.begin(), more.end());
        return folder;
    };
}

Folder as_before(const Folder& before) { return before; }

const char* const instead_of_auto =
    ": give the count on standard input instead of --auto; nothing was changed";

INSTANTIATE_TEST_SUITE_P(
    Folders, TheOfferedCount,
    testing::Values(
        AutoCase{"the sample pair alone",
                 [] { return pairs_with_old_names(1); },
                 "--auto",
                 false,
                 0,
                 {},
                 [](const Folder&) { return converted_folder(1); }},
        AutoCase{"padded pairs above the sample",
                 [] { return padded_pairs(8); },
                 "--auto",
                 false,
                 2,
                 {std::string("ren: no count is offered: pair 2 is not whole (test2.in is not "
                              "here, but test02.in is, which --zeros takes; test2.out is not "
                              "here, but test02.out is, which --zeros takes), and the folder "
                              "holds pairs up to 8") +
                  instead_of_auto},
                 as_before},
        AutoCase{"padded pairs taken with the zeros option",
                 [] { return padded_pairs(8); },
                 "--auto --zeros",
                 false,
                 0,
                 {},
                 [](const Folder&) { return converted_folder(8); }},
        AutoCase{"a padded pair above whole ones",
                 pairs_and(2, {{"test03.in", "input of 3"}, {"test03.out", "output of 3"}}),
                 "--auto",
                 false,
                 2,
                 {std::string("ren: no count is offered: pair 3 is not whole (test3.in is not "
                              "here, but test03.in is, which --zeros takes; test3.out is not "
                              "here, but test03.out is, which --zeros takes), and the folder "
                              "holds pairs up to 3") +
                  instead_of_auto},
                 as_before},
        AutoCase{"a padded pair above a gap",
                 pairs_and(3, {{"test05.in", "input of 5"}, {"test05.out", "output of 5"}}),
                 "--auto",
                 false,
                 2,
                 {std::string("ren: no count is offered: pair 4 is not whole (test4.in is not "
                              "here; test4.out is not here), and the folder holds pairs up to "
                              "5; test05.in and test05.out are only like names of the run (a "
                              "number with leading zeros; --zeros takes them)") +
                  instead_of_auto},
                 as_before},
        AutoCase{"a pair in another case",
                 pairs_and(2, {{"Test3.in", "input of 3"}, {"Test3.out", "output of 3"}}),
                 "--auto",
                 true,
                 2,
                 {std::string("ren: no count is offered: pair 3 is not whole (test3.in is not "
                              "here, but Test3.in is; test3.out is not here, but Test3.out is), "
                              "and the folder holds pairs up to 3") +
                  instead_of_auto},
                 as_before},
        AutoCase{"a padded pair and one in another case above a gap",
                 pairs_and(2, {{"test04.in", "input of 4"}, {"Test4.out", "output of 4"}}),
                 "--auto --zeros",
                 true,
                 2,
                 {std::string("ren: no count is offered: pair 3 is not whole (test3.in is not "
                              "here; test3.out is not here), and the folder holds pairs up to 4; "
                              "Test4.out is only like a name of the run (letters in another "
                              "case)") +
                  instead_of_auto},
                 as_before}),
    ByTitle());

// With --zeros every line names a padded name as it is: the last pair in a
// count past it, the pairs above a count whose own pair is missing, and the
// preview's pairs above the count.
TEST_F(RenRun, PaddedNamesAreNamedAsTheyAreWithTheZerosOption)
{
    write_all(pairs_and(2, {{"test05.in", "input of 5"}, {"test05.out", "output of 5"}})());
    fs::rename(folder_ / "test2.in", folder_ / "test02.in");
    fs::rename(folder_ / "test2.out", folder_ / "test002.out");
    const Folder before = folder();
    RunOptions options;
    options.arguments = "--zeros";
    const RunResult past = run("6", options);
    EXPECT_EQ(past.status, 2) << past.errors;
    EXPECT_EQ(program_lines(past),
              (std::vector<std::string>{"ren: the count is 6, but the last pair here is "
                                        "test05.in/test05.out; nothing was changed"}));
    const RunResult missing = run("3", options);
    EXPECT_EQ(missing.status, 2) << missing.errors;
    EXPECT_EQ(program_lines(missing),
              (std::vector<std::string>{
                  "ren: the count is 3, but pair 3 has none of its files here "
                  "(test3.in/test3.out or .3.in/.3.out), though the folder holds test05.in and "
                  "test05.out above it; nothing was changed"}));
    options.arguments = "-n --zeros";
    const RunResult preview = run("2", options);
    EXPECT_EQ(preview.status, 0) << preview.errors;
    EXPECT_EQ(lines_of(preview.output),
              (std::vector<std::string>{"# would write .info: 2 and 1000", "ren sample.in .1.in",
                                        "ren sample.out .1.out", "ren test02.in .2.in",
                                        "ren test002.out .2.out",
                                        "# left out: test05.in and test05.out are above the "
                                        "count of 2"}));
    EXPECT_EQ(folder(), before);
}

// A folder of test02.in ... test15.in, numbers padded for sorting: with
// --zeros each padded name is its file's old name, its command names it as
// it is, and the folder converts in one call; the undo then gives the plain
// names, and says so.
TEST_F(RenRun, PaddedNumbersAreTakenWithTheZerosOption)
{
    const Folder padded = padded_pairs(15); // test2.in is test02.in; test12.in stays
    write_all(padded);
    RunOptions options;
    options.arguments = "-n --zeros";
    const RunResult preview = run("15", options);
    EXPECT_EQ(preview.status, 0) << preview.errors;
    const std::vector<std::string> lines = lines_of(preview.output);
    ASSERT_GE(lines.size(), 6u) << preview.output;
    EXPECT_EQ(lines[3], "ren test02.in .2.in");
    EXPECT_EQ(lines[4], "ren test02.out .2.out");
    EXPECT_EQ(lines.back(), "ren test15.out .15.out");
    options.arguments = "--zeros";
    const RunResult result = run("15", options);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(program_lines(result), std::vector<std::string>{});
    EXPECT_EQ(folder(), converted_folder(15));
    // The count the folder offers follows the option too.
    options.arguments = "--undo --zeros";
    const RunResult undone = run("", options);
    EXPECT_EQ(undone.status, 0) << undone.errors;
    EXPECT_EQ(program_lines(undone),
              (std::vector<std::string>{
                  "ren: --zeros: an undo gives each file its plain old name (test2.in, not "
                  "test02.in), since the leading zeros its name may have had are kept nowhere"}));
    EXPECT_EQ(folder(), pairs_with_old_names(15));
}

// With --zeros, a padded file whose new name is taken stays under its padded
// name, and the run says so and ends 1: under wine too, where the files are
// judged by the folder read again after the line.
TEST_F(RenRun, WithTheZerosOptionAPaddedFileWhoseNewNameIsTakenIsReported)
{
    write_pairs(3);
    fs::rename(folder_ / "test2.in", folder_ / "test02.in");
    fs::rename(folder_ / "test2.out", folder_ / "test02.out");
    write(".2.in", "someone else's file");
    RunOptions options;
    options.arguments = "--zeros";
    const RunResult result = run("3", options);
    EXPECT_EQ(result.status, 1) << result.errors;
    EXPECT_EQ(program_lines(result),
              (std::vector<std::string>{
                  "ren: test02.in was not renamed to .2.in: the new name is already taken",
                  "ren: not renamed: 1 of 6 files"}));
    Folder expected = converted_folder(3);
    expected[".2.in"] = "someone else's file";
    expected["test02.in"] = "input of 2";
    EXPECT_EQ(folder(), expected);
}

} // namespace

// A name of the run that is no regular file is no name of its file: a
// folder (natively also a link) under the name a file gets, or a folder
// under the name it has. Such a file gets no command and is not renamed,
// with a line that says what stands there; the folder is never moved. The
// preview foretells the same and ends the same.
struct NotAFileCase {
    const char* title;
    std::function<void(const RenRun&)> setup;
    const char* arguments;
    const char* count;
    int status;
    std::function<Folder(Folder before)> after;
    std::vector<std::string> lines;
    bool native_only; // a link
};

void PrintTo(const NotAFileCase& c, std::ostream* os) { *os << c.title; }

class ANameThatIsNoFile : public RenRun, public testing::WithParamInterface<NotAFileCase> {};

TEST_P(ANameThatIsNoFile, NamesNoFileOfTheRun)
{
    const NotAFileCase& c = GetParam();
    if (c.native_only && on_windows()) {
        GTEST_SKIP() << "a link under a new name is a native case";
    }
    c.setup(*this);
    const Folder before = folder();
    RunOptions preview;
    preview.arguments = std::string(c.arguments) + " -n";
    const RunResult previewed = run(c.count, preview);
    EXPECT_EQ(previewed.status, c.status) << previewed.errors;
    EXPECT_EQ(folder(), before);
    RunOptions options;
    options.arguments = c.arguments;
    const RunResult result = run(c.count, options);
    EXPECT_EQ(result.status, c.status) << result.errors;
    EXPECT_EQ(folder(), c.after(before));
    EXPECT_EQ(program_lines(result), lines_about(c.lines, folder_));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ANameThatIsNoFile,
    testing::Values(
        NotAFileCase{"a folder under the sample input's new name",
                     [](const RenRun& test) {
                         fs::create_directory(test.folder_ / ".1.in");
                         test.write("sample.out", "output of 1");
                     },
                     "",
                     "1",
                     1,
                     [](Folder) {
                         return Folder{{".1.in", "folder"},
                                       {".1.out", "output of 1"},
                                       {".info", info_text("1")}};
                     },
                     {"ren: sample.in was not renamed to .1.in: .1.in is a folder, not a file",
                      "ren: not renamed: 1 of 2 files"},
                     false},
        NotAFileCase{"a folder under a new name beside its old name",
                     [](const RenRun& test) {
                         test.write_pairs(2);
                         fs::create_directory(test.folder_ / ".2.out");
                     },
                     "",
                     "2",
                     1,
                     converted(2, {"test2.out", ".2.out"}),
                     {"ren: test2.out was not renamed to .2.out: .2.out is a folder, not a file",
                      "ren: not renamed: 1 of 4 files"},
                     false},
        NotAFileCase{"folders under every new name beside the old names",
                     [](const RenRun& test) {
                         test.write_pairs(1);
                         fs::create_directory(test.folder_ / ".1.in");
                         fs::create_directory(test.folder_ / ".1.out");
                     },
                     "",
                     "1",
                     2,
                     unchanged,
                     {"ren: no file of the 1 pair can be renamed: the new names .1.in and .1.out "
                      "are already taken; nothing was changed"},
                     false},
        NotAFileCase{"a folder under a plain old name",
                     [](const RenRun& test) {
                         test.write_pairs(2);
                         fs::remove(test.folder_ / "test2.in");
                         fs::create_directory(test.folder_ / "test2.in");
                     },
                     "",
                     "2",
                     1,
                     converted(2, {"test2.in"}, {".2.in"}),
                     {"ren: test2.in was not renamed to .2.in: test2.in is a folder, not a file",
                      "ren: not renamed: 1 of 4 files"},
                     false},
        NotAFileCase{"a folder under an old name with leading zeros",
                     [](const RenRun& test) {
                         test.write_pairs(1);
                         test.write("test02.out", "output of 2");
                         fs::create_directory(test.folder_ / "test02.in");
                     },
                     "--zeros",
                     "2",
                     1,
                     [](Folder) {
                         Folder after = converted_folder(2);
                         after.erase(".2.in");
                         after["test02.in"] = "folder";
                         return after;
                     },
                     {"ren: test02.in was not renamed to .2.in: test02.in is a folder, not a file",
                      "ren: not renamed: 1 of 4 files"},
                     false},
        NotAFileCase{"a folder under the old name an undo gives",
                     [](const RenRun& test) {
                         test.write_all(converted_folder(2));
                         fs::create_directory(test.folder_ / "test2.in");
                     },
                     "--undo",
                     "",
                     1,
                     [](Folder before) {
                         Folder after = pairs_with_old_names(2);
                         after["test2.in"] = "folder";
                         after[".2.in"] = before[".2.in"];
                         after[".info"] = before[".info"];
                         return after;
                     },
                     {"ren: .2.in was not renamed to test2.in: test2.in is a folder, not a file",
                      "ren: not renamed: 1 of 4 files",
                      "ren: .info was left in place, since not every file has its old name back"},
                     false},
        NotAFileCase{"a dangling link under a new name",
                     [](const RenRun& test) {
                         test.write_pairs(1);
                         fs::create_symlink("nowhere", test.folder_ / ".1.out");
                         fs::remove(test.folder_ / "sample.out");
                     },
                     "",
                     "1",
                     1,
                     [](Folder) {
                         return Folder{{".1.in", "input of 1"},
                                       {".1.out", "link to nowhere"},
                                       {".info", info_text("1")}};
                     },
                     {"ren: sample.out was not renamed to .1.out: .1.out is a link, not a file",
                      "ren: not renamed: 1 of 2 files"},
                     true}),
    ByTitle());
