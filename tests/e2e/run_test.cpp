// End-to-end cases of the run itself: the count it reads, the files it
// renames and leaves alone, what it reports and its exit status.

#include "harness.hpp"

#include <algorithm>

namespace {

TEST_F(RenRun, WholeFoldersAreRenamedAndTheInfoFileWritten)
{
    struct Case {
        const char* input;
        int count;
    };
    for (const Case c : {Case{"3\n", 3}, Case{"\n  \n 12abc\n", 12}, Case{"+007", 7}}) {
        fs::remove_all(folder_);
        fs::create_directory(folder_);
        write_pairs(c.count);
        const Outcome outcome = run(c.input);
        EXPECT_EQ(outcome.status, 0) << c.input;
        EXPECT_EQ(outcome.errors, "") << c.input;
        EXPECT_EQ(folder(), converted_folder(c.count)) << c.input;
    }
    // Line ends as the platform writes text: 9 bytes on Windows for 3.
    EXPECT_EQ(info_text("3"), on_windows() ? "3\r\n1000\r\n" : "3\n1000\n");
}

TEST_F(RenRun, RefusedCountsChangeNothing)
{
    write_pairs(2);
    write(".info", "old info");
    const Folder before = folder();
    for (const char* input : {"", " \n\n", "abc", "-", "0", "-5", "99999999999", "2147483648",
                              "18446744073709551617", "123456789012345678901234567890"}) {
        const Outcome outcome = run(input);
        EXPECT_EQ(outcome.status, 2) << '"' << input << '"';
        EXPECT_TRUE(says(outcome, "a whole number from 1 to 2147483647")) << outcome.errors;
        EXPECT_TRUE(says(outcome, "nothing was changed")) << outcome.errors;
        EXPECT_EQ(folder(), before) << '"' << input << '"';
    }
}

TEST_F(RenRun, AMissingMiddleFileIsReportedAndTheRestRenamed)
{
    write_pairs(3);
    fs::remove(folder_ / "test2.out");
    const Outcome outcome = run("3");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(says(outcome, "test2.out was not renamed to .2.out")) << outcome.errors;
    EXPECT_TRUE(says(outcome, "not renamed: 1 of 6 files")) << outcome.errors;
    Folder expected = converted_folder(3);
    expected.erase(".2.out");
    EXPECT_EQ(folder(), expected);
}

TEST_F(RenRun, ASecondRunChangesNothingAndSaysSo)
{
    write_pairs(3);
    ASSERT_EQ(run("3").status, 0);
    const Folder after_first = folder();
    const Outcome outcome = run("3");
    EXPECT_EQ(outcome.status, 1);
    for (const char* name : {"sample.in", "sample.out", "test2.in", "test2.out", "test3.in",
                             "test3.out"}) {
        EXPECT_TRUE(says(outcome, std::string(name) + " was not renamed")) << outcome.errors;
    }
    EXPECT_TRUE(says(outcome, "not renamed: 6 of 6 files")) << outcome.errors;
    EXPECT_EQ(folder(), after_first);
}

TEST_F(RenRun, ANewSampleIsNotRenamedOverTheNumberedOne)
{
    write_pairs(1);
    ASSERT_EQ(run("1").status, 0);
    write("sample.in", "a newer sample");
    const Outcome outcome = run("1");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(says(outcome, "sample.in was not renamed to .1.in")) << outcome.errors;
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

// Reports that cannot be written never cut the run short, and the exit
// status still tells.
TEST_F(RenRun, ReportsWithNowhereToGoDoNotStopTheRun)
{
    // Enough failures that the reports overflow any buffer before the pairs
    // that exist come up.
    const int count = 2000;
    const int first_existing = count - 10;
    for (const Reports reports : {Reports::closed, Reports::first_line_only}) {
        fs::remove_all(folder_);
        fs::create_directory(folder_);
        write_pairs(count, first_existing);
        RunOptions options;
        options.reports = reports;
        const Outcome outcome = run(std::to_string(count), options);
        EXPECT_EQ(outcome.status, 1) << outcome.errors;
        Folder expected = numbered_pairs(count, first_existing);
        expected[".info"] = info_text(std::to_string(count));
        EXPECT_EQ(folder(), expected);
        if (reports == Reports::first_line_only) {
            EXPECT_EQ(std::count(outcome.errors.begin(), outcome.errors.end(), '\n'), 1)
                << outcome.errors;
        }
    }
}

} // namespace
