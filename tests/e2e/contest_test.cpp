// End-to-end cases of a contest: several task folders in one call, each
// worked in as a start in it would, every line naming its folder, and one
// closing line and one exit status for all.

#include "harness.hpp"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

// The tasks of a contest, in the order they are given: one whole, one
// finished before, one with a gap (pair 3 missing, pairs up to 5), one whose
// file fails (.2.in taken by another file), one that holds no run, and one
// whose run lies a folder deeper.
const std::vector<std::string> tasks{"whole", "finished", "gap", "failing", "notes", "nested"};

void write_contest(const fs::path& contest)
{
    write_folder(contest / "whole", pairs_with_old_names(3));
    write_folder(contest / "finished", converted_folder(2));
    Folder gap = pairs_with_old_names(5);
    gap.erase("test3.in");
    gap.erase("test3.out");
    write_folder(contest / "gap", gap);
    Folder failing = pairs_with_old_names(3);
    failing[".2.in"] = "someone else's file";
    write_folder(contest / "failing", failing);
    write_folder(contest / "notes", {{"notes.txt", "notes"}});
    write_folder(contest / "nested" / "tests", pairs_with_old_names(2));
}

// Every task folder as it is now, by name.
std::map<std::string, Folder> contest_now(const fs::path& contest)
{
    std::map<std::string, Folder> now;
    for (const std::string& task : tasks) {
        now[task] = listing(contest / task);
    }
    now["nested/tests"] = listing(contest / "nested" / "tests");
    return now;
}

std::string all_tasks()
{
    std::string arguments;
    for (const std::string& task : tasks) {
        arguments += " " + task;
    }
    return arguments;
}

// The whole contest after a run in which gap got the count 2.
std::map<std::string, Folder> after_counts_given(const std::map<std::string, Folder>& before)
{
    std::map<std::string, Folder> after = before;
    after["whole"] = converted_folder(3);
    after["gap"] = converted_folder(2);
    for (const char* name : {"test4.in", "test4.out", "test5.in", "test5.out"}) {
        after["gap"][name] = before.at("gap").at(name);
    }
    after["failing"] = converted_except(3, before.at("failing"), {"test2.in", ".2.in"});
    return after;
}

// The lines of notes and nested where each was given the count 1.
const std::vector<std::string> refused_with_count_one{
    "ren: notes: this folder holds no test files of this run (sample.in/sample.out, or their "
    "new names): {folder}{sep}notes; nothing was changed",
    "ren: nested: this folder holds no test files of this run (sample.in/sample.out, or their "
    "new names): {folder}{sep}nested; its subfolder nested{sep}tests holds test files: give it as "
    "the folder to work in, as in: echo 1 | {ren} nested{sep}tests; nothing was changed"};

// One way of giving the contest its counts, what comes of it, and the
// contest after it.
struct ContestCase {
    const char* title;
    const char* options;
    const char* input;
    int status;
    std::vector<std::string> lines;
    std::function<std::map<std::string, Folder>(const std::map<std::string, Folder>&)> after;
};

void PrintTo(const ContestCase& c, std::ostream* os) { *os << c.title; }

class AContest : public RenRun, public testing::WithParamInterface<ContestCase> {};

TEST_P(AContest, IsWorkedInFolderByFolderWithOneStatus)
{
    const ContestCase& c = GetParam();
    write_contest(folder_);
    const std::map<std::string, Folder> before = contest_now(folder_);
    RunOptions options;
    options.arguments = std::string(c.options) + all_tasks();
    const RunResult result = run(c.input, options);
    EXPECT_EQ(result.status, c.status) << result.errors;
    EXPECT_EQ(program_lines(result), lines_about(c.lines, folder_));
    EXPECT_EQ(contest_now(folder_), c.after(before));
}

std::map<std::string, Folder> unchanged(const std::map<std::string, Folder>& before)
{
    return before;
}

std::vector<std::string> joined(std::vector<std::string> first,
                                const std::vector<std::string>& then)
{
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

INSTANTIATE_TEST_SUITE_P(
    Counts, AContest,
    testing::Values(
        // Each folder's count is the one it offers; gap offers none.
        ContestCase{
            "each folder's own count",
            "--auto",
            "",
            1,
            {"ren: finished: every file of the 2 pairs already has its new name; nothing was "
             "changed",
             "ren: gap: no count is offered: pair 3 is not whole (test3.in is not here; test3.out "
             "is not here), and the folder holds pairs up to 5: give the count on standard input "
             "instead of --auto; nothing was changed",
             "ren: failing: test2.in was not renamed to .2.in: the new name is already taken",
             "ren: failing: not renamed: 1 of 6 files",
             "ren: notes: this folder holds no test files (sample.in/sample.out, "
             "testK.in/testK.out, or their new names): {folder}{sep}notes; nothing was changed",
             "ren: nested: this folder holds no test files (sample.in/sample.out, "
             "testK.in/testK.out, or their new names): {folder}{sep}nested; its subfolder "
             "nested{sep}tests holds test files: give it as the folder to work in, with the count "
             "it offers, as in: {ren} --auto nested{sep}tests; nothing was changed",
             "ren: 6 folders: 2 done (whole and finished), 1 partly done (failing), 3 refused "
             "(gap, notes and nested)"},
            [](const std::map<std::string, Folder>& before) {
                std::map<std::string, Folder> after = before;
                after["whole"] = converted_folder(3);
                after["failing"] = converted_except(3, before.at("failing"), {"test2.in", ".2.in"});
                return after;
            }},
        // One count a folder on standard input, on lines or not.
        ContestCase{
            "piped counts", "", "3 2\n2\n3 1\n1\n", 1,
            joined({"ren: finished: every file of the 2 pairs already has its new name; nothing "
                    "was changed",
                    "ren: gap: test4.in, test4.out, test5.in and 1 more are above the count of 2 "
                    "and left as they are",
                    "ren: failing: test2.in was not renamed to .2.in: the new name is already "
                    "taken",
                    "ren: failing: not renamed: 1 of 6 files"},
                   joined(refused_with_count_one,
                          {"ren: 6 folders: 3 done (whole, finished and gap), 1 partly done "
                           "(failing), 2 refused (notes and nested)"})),
            after_counts_given},
        // Every count is read before any folder is changed.
        ContestCase{"a count that is no number",
                    "",
                    "3 2 x 3 1 1",
                    2,
                    {"ren: gap: expected the test count on standard input: a whole number from 1 "
                     "to 2147483647, but read \"x\", which is not a number; no folder was changed"},
                    unchanged},
        // The last count is read, and found unusable, before any folder is
        // changed.
        ContestCase{"the last count that is no number",
                    "",
                    "3 2 2 3 1 x",
                    2,
                    {"ren: nested: expected the test count on standard input: a whole number "
                     "from 1 to 2147483647, but read \"x\", which is not a number; no folder was "
                     "changed"},
                    unchanged},
        ContestCase{"fewer counts than folders",
                    "",
                    "3 2 2 3",
                    2,
                    {"ren: notes: expected the test count on standard input: a whole number from "
                     "1 to 2147483647, but standard input ended before it: give one count for "
                     "each folder, in the order of the folders; no folder was changed"},
                    unchanged},
        // The preview heads each folder's lines with it, and says the same.
        ContestCase{"a preview of each folder's own count",
                    "-n --auto",
                    "",
                    1,
                    {"ren: finished: every file of the 2 pairs already has its new name; nothing "
                     "was changed",
                     "ren: gap: no count is offered: pair 3 is not whole (test3.in is not here; "
                     "test3.out is not here), and the folder holds pairs up to 5: give the count "
                     "on standard input instead of --auto; nothing was changed",
                     "ren: notes: this folder holds no test files (sample.in/sample.out, "
                     "testK.in/testK.out, or their new names): {folder}{sep}notes; nothing was "
                     "changed",
                     "ren: nested: this folder holds no test files (sample.in/sample.out, "
                     "testK.in/testK.out, or their new names): {folder}{sep}nested; its subfolder "
                     "nested{sep}tests holds test files: give it as the folder to work in, with "
                     "the count it offers, as in: {ren} -n --auto nested{sep}tests; nothing was "
                     "changed",
                     "ren: 6 folders: 2 would be done (whole and finished), 1 would be partly "
                     "done (failing), 3 refused (gap, notes and nested)"},
                    unchanged}),
    ByTitle());

// The preview of several folders heads each folder's lines with the folder,
// and the verbose run names it in each of its lines.
TEST_F(RenRun, APreviewAndAVerboseRunOfSeveralFoldersNameEachFolder)
{
    write_folder(folder_ / "a", pairs_with_old_names(1));
    write_folder(folder_ / "b", pairs_with_old_names(2));
    RunOptions options;
    options.arguments = "-n a b";
    const RunResult preview = run("1 2", options);
    EXPECT_EQ(preview.status, 0) << preview.errors;
    EXPECT_EQ(lines_of(preview.output),
              (std::vector<std::string>{"# in a:", "# would write .info: 1 and 1000",
                                        "ren sample.in .1.in", "ren sample.out .1.out",
                                        "# in b:", "# would write .info: 2 and 1000",
                                        "ren sample.in .1.in", "ren sample.out .1.out",
                                        "ren test2.in .2.in", "ren test2.out .2.out"}));
    EXPECT_EQ(program_lines(preview),
              (std::vector<std::string>{"ren: 2 folders: 2 would be done (a and b)"}));
    options.arguments = "-v a b";
    const RunResult verbose = run("1 2", options);
    EXPECT_EQ(verbose.status, 0) << verbose.errors;
    EXPECT_EQ(lines_of(with_lf_line_ends(verbose.output)),
              (std::vector<std::string>{
                  "a: renamed 'sample.in' -> '.1.in'", "a: renamed 'sample.out' -> '.1.out'",
                  "b: renamed 'sample.in' -> '.1.in'", "b: renamed 'sample.out' -> '.1.out'",
                  "b: renamed 'test2.in' -> '.2.in'", "b: renamed 'test2.out' -> '.2.out'"}));
    EXPECT_EQ(listing(folder_ / "b"), converted_folder(2));
}

// With standard output and standard error the same file, as at a terminal
// or after 2>&1, the preview of several folders shows every line in the
// order it was made: each refusal under its own folder's heading, and the
// closing line last.
TEST_F(RenRun, APreviewOfSeveralFoldersKeepsItsLinesInOrderOnOneStream)
{
    write_folder(folder_ / "a", pairs_with_old_names(1));
    write_folder(folder_ / "b", {{"notes.txt", "notes"}});
    write_folder(folder_ / "c", pairs_with_old_names(1));
    write_folder(folder_ / "d", {{"notes.txt", "notes"}});
    RunOptions options;
    options.reports = Reports::with_output;
    options.arguments = "-n --auto a b c d";
    const RunResult result = run("", options);
    const std::string refused = "this folder holds no test files (sample.in/sample.out, "
                                "testK.in/testK.out, or their new names): {folder}{sep}";
    EXPECT_EQ(lines_of(with_lf_line_ends(result.output)),
              lines_about({"# in a:", "# would write .info: 1 and 1000", "ren sample.in .1.in",
                           "ren sample.out .1.out",
                           "# in b:", "ren: b: " + refused + "b; nothing was changed",
                           "# in c:", "# would write .info: 1 and 1000", "ren sample.in .1.in",
                           "ren sample.out .1.out",
                           "# in d:", "ren: d: " + refused + "d; nothing was changed",
                           "ren: 4 folders: 2 would be done (a and c), 2 refused (b and d)"},
                          folder_));
}

// Piped counts over several folders are taken with --zeros, as one folder's.
TEST_F(RenRun, PipedCountsOfSeveralFoldersAreTakenWithTheZerosOption)
{
    write_folder(folder_ / "a", padded_pairs(2));
    write_folder(folder_ / "b", padded_pairs(2));
    RunOptions options;
    options.arguments = "--zeros a b";
    const RunResult result = run("2 2", options);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(program_lines(result),
              (std::vector<std::string>{"ren: 2 folders: 2 done (a and b)"}));
    EXPECT_EQ(listing(folder_ / "a"), converted_folder(2));
    EXPECT_EQ(listing(folder_ / "b"), converted_folder(2));
}

// A contest converted in one call and undone in one call is the contest it
// was, every folder exactly.
TEST_F(RenRun, AContestRunThenUndoneIsTheContestItWas)
{
    for (int task = 1; task <= 4; ++task) {
        write_folder(folder_ / ("t" + std::to_string(task)), pairs_with_old_names(task * 3));
    }
    write("t2/notes.txt", "notes");
    const std::string folders = " t1 t2 t3 t4";
    const Folder around = folder();
    std::map<std::string, Folder> before;
    for (const std::string task : {"t1", "t2", "t3", "t4"}) {
        before[task] = listing(folder_ / task);
    }
    RunOptions options;
    options.arguments = "--auto" + folders;
    const RunResult converted = run("", options);
    EXPECT_EQ(converted.status, 0) << converted.errors;
    EXPECT_EQ(program_lines(converted),
              (std::vector<std::string>{"ren: 4 folders: 4 done (t1, t2, t3 and 1 more)"}));
    EXPECT_EQ(listing(folder_ / "t4"), converted_folder(12));
    options.arguments = "--undo" + folders;
    const RunResult undone = run("", options);
    EXPECT_EQ(undone.status, 0) << undone.errors;
    for (const auto& [task, files] : before) {
        EXPECT_EQ(listing(folder_ / task), files) << task;
    }
    EXPECT_EQ(folder(), around);
}

// Where a folder's subfolders hold the runs, the refusal names each as it
// is typed from where ren was started, and the one call that converts them
// all.
TEST_F(RenRun, AFolderOfTasksSuggestsTheCallForEveryTask)
{
    for (const char* task : {"A", "B", "C", "D", "E"}) {
        write_folder(folder_ / "contest" / task, pairs_with_old_names(2));
    }
    fs::create_directory(folder_ / "contest" / "statements");
    RunOptions options;
    options.arguments = "contest";
    const RunResult result = run("2", options);
    EXPECT_EQ(result.status, 2) << result.errors;
    EXPECT_EQ(program_lines(result),
              lines_about({"ren: this folder holds no test files of this run "
                           "(sample.in/sample.out, test2.in/test2.out, or their new names): "
                           "{folder}{sep}contest; its subfolders contest{sep}A, contest{sep}B, "
                           "contest{sep}C and 2 more hold test files: give them as the folders to "
                           "work in, each with the count it offers, as in: {ren} --auto "
                           "contest{sep}A contest{sep}B contest{sep}C contest{sep}D contest{sep}E; "
                           "nothing was changed"},
                          folder_));
    // The call suggested does what it says.
    options.arguments = "--auto contest/A contest/B contest/C contest/D contest/E";
    const RunResult suggested = run("", options);
    EXPECT_EQ(suggested.status, 0) << suggested.errors;
    EXPECT_EQ(listing(folder_ / "contest" / "E"), converted_folder(2));
}

// The call a refusal suggests for the subfolders that hold the runs: each
// subfolder as it is typed, from where ren was started, as one argument.
struct SuggestionCase {
    const char* title;
    std::map<std::string, Folder> subfolders; // by name, within the test folder
    const char* arguments;
    const char* input;
    const char* line; // as lines_about takes it
    const char* call; // the call suggested, run after it where not null
    // The line where ren.exe quotes the names otherwise; null: line.
    const char* windows_line = nullptr;
};

void PrintTo(const SuggestionCase& c, std::ostream* os) { *os << c.title; }

class TheSuggestedCall : public RenRun, public testing::WithParamInterface<SuggestionCase> {};

TEST_P(TheSuggestedCall, NamesEachSubfolderAsItIsTyped)
{
    const SuggestionCase& c = GetParam();
    for (const auto& [name, files] : c.subfolders) {
        write_folder(folder_ / name, files);
    }
    const Folder before = folder();
    RunOptions options;
    options.arguments = c.arguments;
    const RunResult result = run(c.input, options);
    EXPECT_EQ(result.status, 2) << result.errors;
    const char* line = on_windows() && c.windows_line != nullptr ? c.windows_line : c.line;
    EXPECT_EQ(program_lines(result), lines_about({line}, folder_));
    EXPECT_EQ(folder(), before);
    if (c.call != nullptr) {
        options.arguments = c.call;
        const RunResult suggested = run("", options);
        EXPECT_EQ(suggested.status, 0) << suggested.errors;
        for (const auto& [name, files] : c.subfolders) {
            EXPECT_EQ(listing(folder_ / name), converted_folder(2)) << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Subfolders, TheSuggestedCall,
    testing::Values(
        SuggestionCase{"a subfolder whose name holds a blank",
                       {{"my tests", pairs_with_old_names(2)}},
                       "",
                       "2",
                       "ren: this folder holds no test files of this run (sample.in/sample.out, "
                       "test2.in/test2.out, or their new names): {folder}; its subfolder my tests "
                       "holds test files: give it as the folder to work in, as in: echo 2 | {ren} "
                       "'my tests'; nothing was changed",
                       nullptr,
                       "ren: this folder holds no test files of this run (sample.in/sample.out, "
                       "test2.in/test2.out, or their new names): {folder}; its subfolder my tests "
                       "holds test files: give it as the folder to work in, as in: echo 2 | {ren} "
                       "\"my tests\"; nothing was changed"},
        // A name with a dash first comes after the end of the options.
        SuggestionCase{"subfolders whose names start with a dash",
                       {{"-n", pairs_with_old_names(2)}, {"A", pairs_with_old_names(2)}},
                       "--auto",
                       "",
                       "ren: this folder holds no test files (sample.in/sample.out, "
                       "testK.in/testK.out, or their new names): {folder}; its subfolders -n and "
                       "A hold test files: give them as the folders to work in, each with the "
                       "count it offers, as in: {ren} --auto -- -n A; nothing was changed",
                       "--auto -- -n A"},
        // Quoted, a name is read as an option all the same.
        SuggestionCase{"a subfolder whose name starts with a dash and holds a blank",
                       {{"-n x", pairs_with_old_names(2)}, {"A", pairs_with_old_names(2)}},
                       "--auto",
                       "",
                       "ren: this folder holds no test files (sample.in/sample.out, "
                       "testK.in/testK.out, or their new names): {folder}; its subfolders -n x "
                       "and A hold test files: give them as the folders to work in, each with the "
                       "count it offers, as in: {ren} --auto -- '-n x' A; nothing was changed",
                       "--auto -- '-n x' A",
                       "ren: this folder holds no test files (sample.in/sample.out, "
                       "testK.in/testK.out, or their new names): {folder}; its subfolders -n x "
                       "and A hold test files: give them as the folders to work in, each with the "
                       "count it offers, as in: {ren} --auto -- \"-n x\" A; nothing was changed"},
        SuggestionCase{"one subfolder whose name starts with a dash",
                       {{"-x", pairs_with_old_names(2)}},
                       "-n",
                       "2",
                       "ren: this folder holds no test files of this run (sample.in/sample.out, "
                       "test2.in/test2.out, or their new names): {folder}; its subfolder -x "
                       "holds test files: give it as the folder to work in, as in: echo 2 | {ren} "
                       "-n -- -x; nothing was changed",
                       nullptr},
        // The options that change what the call does come with it, as typed:
        // without --zeros, test02.in is no name of the run.
        SuggestionCase{
            "a folder of tasks named with leading zeros",
            {{"A",
              {{"sample.in", "s"}, {"sample.out", "s"}, {"test02.in", "2"}, {"test02.out", "2"}}},
             {"B",
              {{"sample.in", "s"}, {"sample.out", "s"}, {"test02.in", "2"}, {"test02.out", "2"}}}},
            "--dry-run -a --zeros",
            "",
            "ren: this folder holds no test files (sample.in/sample.out, "
            "testK.in/testK.out, or their new names): {folder}; its subfolders A and "
            "B hold test files: give them as the folders to work in, each with the "
            "count it offers, as in: {ren} --dry-run --auto --zeros A B; nothing was "
            "changed",
            nullptr},
        // An undo offers no count: the call is the undo's.
        SuggestionCase{"the undo of a folder of tasks",
                       {{"A", converted_folder(2)}, {"B", converted_folder(2)}},
                       "-u",
                       "",
                       "ren: this folder holds no test files of any run (.K.in/.K.out, "
                       "sample.in/sample.out, testK.in/testK.out): {folder}; its subfolders A and "
                       "B hold test files: give them as the folders to work in, as in: {ren} "
                       "--undo A B; nothing was changed",
                       nullptr},
        // A task folder never converted has nothing to undo: it is not
        // suggested.
        SuggestionCase{"an undo of tasks one of them converted",
                       {{"A", converted_folder(2)}, {"B", pairs_with_old_names(2)}},
                       "-u",
                       "",
                       "ren: this folder holds no test files of any run (.K.in/.K.out, "
                       "sample.in/sample.out, testK.in/testK.out): {folder}; its subfolder A "
                       "holds test files: give it as the folder to work in, as in: {ren} --undo A; "
                       "nothing was changed",
                       nullptr},
        // The folder given with a separator at its end: the subfolder's
        // path has one separator.
        SuggestionCase{"a folder given with a separator at its end",
                       {{"contest/A", pairs_with_old_names(2)}},
                       "contest/",
                       "2",
                       "ren: this folder holds no test files of this run (sample.in/sample.out, "
                       "test2.in/test2.out, or their new names): {folder}{sep}contest; its "
                       "subfolder contest/A holds test files: give it as the folder to work in, "
                       "as in: echo 2 | {ren} contest/A; nothing was changed",
                       nullptr}),
    ByTitle());

// A subfolder's name is outside input: pasted, the call suggested must name
// it and do nothing else. A POSIX shell reads nothing within single quotes;
// no quoting keeps %, $ and ` as they are in both cmd and PowerShell, so
// ren.exe leaves such a name out of the call and says so.
TEST_F(RenRun, ASuggestedCallNamesEveryFolderAsItIsAndNothingMore)
{
    std::vector<std::string> names = {"$(touch PWNED)", "a%PATH%b", "a`touch PWNED`b", "my tests",
                                      "x'y"};
    if (!on_windows()) {
        names.push_back("a\\b");
    }
    for (const std::string& name : names) {
        write_folder(folder_ / "c" / name, pairs_with_old_names(2));
    }
    RunOptions options;
    options.arguments = "-a c";
    const RunResult result = run("", options);
    EXPECT_EQ(result.status, 2) << result.errors;
    const std::string start =
        "ren: this folder holds no test files (sample.in/sample.out, testK.in/testK.out, or their "
        "new names): {folder}{sep}c; its subfolders c{sep}$(touch PWNED), c{sep}a%PATH%b, ";
    if (on_windows()) {
        EXPECT_EQ(
            program_lines(result),
            lines_about({start + "c\\a`touch PWNED`b and 2 more hold test files: give them as "
                                 "the folders to work in, each with the count it offers, as "
                                 "in: {ren} --auto \"c\\my tests\" \"c\\x'y\"; 3 folders are "
                                 "left out of it, to be given by hand; nothing was changed"},
                        folder_));
        return;
    }
    const std::string call = "--auto 'c/$(touch PWNED)' 'c/a%PATH%b' 'c/a\\b' 'c/a`touch PWNED`b' "
                             "'c/my tests' 'c/x'\\''y'";
    EXPECT_EQ(program_lines(result),
              lines_about({start +
                           "c/a\\b and 3 more hold test files: give them as the folders to "
                           "work in, each with the count it offers, as in: ren " +
                           call + "; nothing was changed"},
                          folder_));
    // Pasted into a shell, the call converts every folder and runs nothing.
    options.arguments = call;
    const RunResult suggested = run("", options);
    EXPECT_EQ(suggested.status, 0) << suggested.errors;
    for (const std::string& name : names) {
        EXPECT_EQ(listing(folder_ / "c" / name), converted_folder(2)) << name;
    }
    EXPECT_FALSE(fs::exists(folder_ / "PWNED"));
}

// A name with a control character is left out of the call, and wherever a
// line names it, the character is shown as '?': no name drives the
// terminal.
TEST_F(NativeRun, NamesWithControlCharactersCannotDriveTheTerminal)
{
    write_folder(folder_ / "c" / "A", pairs_with_old_names(2));
    write_folder(folder_ / "c" / "e\x1b[2Jx", pairs_with_old_names(2));
    RunOptions options;
    options.arguments = "-a c";
    const RunResult result = run("", options);
    EXPECT_EQ(result.status, 2) << result.errors;
    EXPECT_EQ(program_lines(result),
              lines_about({"ren: this folder holds no test files (sample.in/sample.out, "
                           "testK.in/testK.out, or their new names): {folder}/c; its subfolders "
                           "c/A and c/e?[2Jx hold test files: give them as the folders to work in, "
                           "each with the count it offers, as in: ren --auto c/A; 1 folder is "
                           "left out of it, to be given by hand; nothing was changed"},
                          folder_));
    // A folder argument named in a line, the same. UTF-8 writes the
    // controls from 0x80 on as two bytes, 0xc2 first.
    options.arguments = "-a \"$(printf 'no\\033[2Jsuch\\302\\233')\"";
    const RunResult named = run("", options);
    EXPECT_EQ(named.errors.find('\x1b'), std::string::npos) << named.errors;
    EXPECT_TRUE(says(named, "'no?[2Jsuch?' is not a folder to work in")) << named.errors;
}

// Interrupted in its third folder, a contest stops between files there, as
// a run does; the folders after it are not begun, and the closing line
// says which are done. The same call again finishes the contest. The
// signal is sent by strace at the 14th rename: the third folder's second.
TEST_F(NativeRun, AContestInterruptedInItsThirdFolderIsFinishedByTheNext)
{
    if (!fault_injection_ready()) {
        return;
    }
    std::string folders;
    for (int task = 1; task <= 6; ++task) {
        write_folder(folder_ / ("c" + std::to_string(task)), pairs_with_old_names(3));
        folders += " c" + std::to_string(task);
    }
    RunOptions options;
    options.arguments = "--auto" + folders;
    options.wrapper = signal_at_rename("SIGINT", 14);
    const RunResult interrupted = run("", options);
    EXPECT_EQ(interrupted.status, 130) << interrupted.errors;
    EXPECT_EQ(lines_of(interrupted.errors),
              (std::vector<std::string>{
                  "ren: c3: interrupted: 2 of 6 files have their new names; running ren again "
                  "with the same count finishes the folder",
                  "ren: 6 folders: 2 done (c1 and c2), 1 interrupted (c3), 3 not begun (c4, c5 "
                  "and c6)"}));
    EXPECT_EQ(listing(folder_ / "c2"), converted_folder(3));
    EXPECT_EQ(listing(folder_ / "c4"), pairs_with_old_names(3));
    options.wrapper.clear();
    const RunResult finished = run("", options);
    EXPECT_EQ(finished.status, 0) << finished.errors;
    EXPECT_EQ(lines_of(finished.errors),
              (std::vector<std::string>{
                  "ren: c1: every file of the 3 pairs already has its new name; nothing was "
                  "changed",
                  "ren: c2: every file of the 3 pairs already has its new name; nothing was "
                  "changed",
                  "ren: c3: 2 of 6 files already had their new names",
                  "ren: 6 folders: 6 done (c1, c2, c3 and 3 more)"}));
    for (int task = 1; task <= 6; ++task) {
        EXPECT_EQ(listing(folder_ / ("c" + std::to_string(task))), converted_folder(3)) << task;
    }
}

// Where no folder was changed, the status is 2 though a folder's commands
// ran: in A every rename fails and ".info" holds its lines already; B holds
// nothing of any run. The closing line says A failed, in every mode.
struct NothingChangedCase {
    const char* title;
    const char* options;
    const char* input;
    Folder a;
    std::vector<std::string> lines;
};

void PrintTo(const NothingChangedCase& c, std::ostream* os) { *os << c.title; }

class AContestThatChangedNothing : public RenRun,
                                   public testing::WithParamInterface<NothingChangedCase> {};

TEST_P(AContestThatChangedNothing, EndsWithTwo)
{
    const NothingChangedCase& c = GetParam();
    write_folder(folder_ / "A", c.a);
    write_folder(folder_ / "B", {{"notes.txt", "notes"}});
    const Folder before = folder();
    RunOptions options;
    options.arguments = std::string(c.options) + " A B";
    const RunResult result = run(c.input, options);
    EXPECT_EQ(result.status, 2) << result.errors;
    EXPECT_EQ(program_lines(result), lines_about(c.lines, folder_));
    EXPECT_EQ(folder(), before);
}

// Pairs 1 and 2 under their new names but .2.out, whose old name is here
// beside it; ".info" holds 2 and 1000.
Folder taken_last_name()
{
    Folder a = converted_folder(2);
    a["test2.out"] = "someone else's file";
    return a;
}

// Pair 1 converted, .2.in alone; ".info" holds 2 and 1000.
Folder half_a_pair_short()
{
    Folder a = converted_folder(2);
    a.erase(".2.out");
    return a;
}

// Pair 1 converted but for sample.out; sample.in's name is taken.
Folder taken_old_name()
{
    Folder a = converted_folder(1);
    a.erase(".1.out");
    a["sample.in"] = "someone else's file";
    a["sample.out"] = "output of 1";
    return a;
}

const std::string notes_refused =
    "ren: B: this folder holds no test files (sample.in/sample.out, testK.in/testK.out, or their "
    "new names): {folder}{sep}B; nothing was changed";

INSTANTIATE_TEST_SUITE_P(
    Modes, AContestThatChangedNothing,
    testing::Values(
        NothingChangedCase{"piped counts",
                           "",
                           "2 2",
                           half_a_pair_short(),
                           {"ren: A: test2.out was not renamed to .2.out: there is no such file",
                            "ren: A: 3 of 4 files already had their new names",
                            "ren: A: not renamed: 1 of 4 files",
                            "ren: B: this folder holds no test files of this run "
                            "(sample.in/sample.out, test2.in/test2.out, or their new names): "
                            "{folder}{sep}B; nothing was changed",
                            "ren: 2 folders: 1 failed (A), 1 refused (B)"}},
        NothingChangedCase{"each folder's own count",
                           "--auto",
                           "",
                           taken_last_name(),
                           {"ren: A: test2.out was not renamed to .2.out: the new name is "
                            "already taken",
                            "ren: A: 3 of 4 files already had their new names",
                            "ren: A: not renamed: 1 of 4 files", notes_refused,
                            "ren: 2 folders: 1 failed (A), 1 refused (B)"}},
        NothingChangedCase{"a preview",
                           "-n --auto",
                           "",
                           taken_last_name(),
                           {notes_refused, "ren: 2 folders: 1 would fail (A), 1 refused (B)"}},
        NothingChangedCase{"an undo",
                           "--undo",
                           "",
                           taken_old_name(),
                           {"ren: A: .1.in was not renamed to sample.in: the new name is already "
                            "taken",
                            "ren: A: 1 of 2 files already had its old name",
                            "ren: A: not renamed: 1 of 2 files",
                            "ren: A: .info was left in place, since not every file has its old "
                            "name back",
                            "ren: B: this folder holds no test files of any run (.K.in/.K.out, "
                            "sample.in/sample.out, testK.in/testK.out): {folder}{sep}B; nothing "
                            "was changed",
                            "ren: 2 folders: 1 failed (A), 1 refused (B)"}}),
    ByTitle());

// The one status of several folders is made from every folder's own end,
// whichever comes last; a check's from each folder's answer. The closing
// line says the same.
struct FoldersStatusCase {
    const char* title;
    const char* options;
    const char* input;
    std::vector<Folder> folders; // A, B, ...
    int status;
    std::string closing;
};

void PrintTo(const FoldersStatusCase& c, std::ostream* os) { *os << c.title; }

class SeveralFoldersStatus : public RenRun,
                             public testing::WithParamInterface<FoldersStatusCase> {};

TEST_P(SeveralFoldersStatus, ComesFromEveryFoldersOwnEnd)
{
    const FoldersStatusCase& c = GetParam();
    RunOptions options;
    options.arguments = c.options;
    char name = 'A';
    for (const Folder& files : c.folders) {
        write_folder(folder_ / std::string(1, name), files);
        options.arguments += std::string(" ") + name++;
    }
    const RunResult result = run(c.input, options);
    EXPECT_EQ(result.status, c.status) << result.errors;
    const std::vector<std::string> lines = program_lines(result);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), c.closing);
}

// Pairs 1 to 3, .2.in taken by another file.
Folder with_a_failing_file()
{
    Folder failing = pairs_with_old_names(3);
    failing[".2.in"] = "someone else's file";
    return failing;
}

// A file of pair 4 under two old names, which --zeros cannot tell apart.
Folder under_two_names()
{
    Folder both = converted_folder(3);
    both["test04.in"] = "input of 4";
    both["test004.in"] = "input of 4 again";
    return both;
}

const Folder notes_alone{{"notes.txt", "notes"}};

INSTANTIATE_TEST_SUITE_P(
    Ends, SeveralFoldersStatus,
    testing::Values(FoldersStatusCase{"a failed file before a whole folder",
                                      "",
                                      "3 2",
                                      {with_a_failing_file(), pairs_with_old_names(2)},
                                      1,
                                      "ren: 2 folders: 1 done (B), 1 partly done (A)"},
                    FoldersStatusCase{"a refused folder before a whole one",
                                      "--auto",
                                      "",
                                      {notes_alone, pairs_with_old_names(2)},
                                      1,
                                      "ren: 2 folders: 1 done (B), 1 refused (A)"},
                    FoldersStatusCase{"a check of ready folders",
                                      "--check",
                                      "",
                                      {converted_folder(2), converted_folder(3)},
                                      0,
                                      "ren: 2 folders: 2 ready (A and B)"},
                    FoldersStatusCase{"a check of a ready folder before one of notes",
                                      "--check",
                                      "",
                                      {converted_folder(2), notes_alone},
                                      1,
                                      "ren: 2 folders: 1 ready (A), 1 refused (B)"},
                    FoldersStatusCase{"a check of a folder not ready before a ready one",
                                      "--check",
                                      "",
                                      {pairs_with_old_names(2), converted_folder(2)},
                                      1,
                                      "ren: 2 folders: 1 ready (B), 1 not ready (A)"},
                    FoldersStatusCase{"a check that comes to no answer",
                                      "--check --zeros",
                                      "",
                                      {notes_alone, under_two_names()},
                                      2,
                                      "ren: 2 folders: 2 refused (A and B)"}),
    ByTitle());

// A signal during the last rename of the second of five folders: that
// folder's files are all done, but its run was interrupted and says so, the
// three after it are not begun, and the whole ends with the signal's status,
// whichever way the folders got their counts. The signal is sent by strace
// at the 16th rename: the second folder's last.
struct BetweenFoldersCase {
    const char* title;
    const char* options;
    const char* input;
    bool converted; // the folders are converted before the call (an undo's)
};

void PrintTo(const BetweenFoldersCase& c, std::ostream* os) { *os << c.title; }

class AContestInterruptedBetweenFolders : public NativeRun,
                                          public testing::WithParamInterface<BetweenFoldersCase> {};

TEST_P(AContestInterruptedBetweenFolders, EndsWithTheSignalsStatus)
{
    if (!fault_injection_ready()) {
        return;
    }
    const BetweenFoldersCase& c = GetParam();
    const Folder task_folder = c.converted ? converted_folder(4) : pairs_with_old_names(4);
    for (const char* task : {"A", "B", "C", "D", "E"}) {
        write_folder(folder_ / task, task_folder);
    }
    RunOptions options;
    options.arguments = std::string(c.options) + " A B C D E";
    options.wrapper = signal_at_rename("SIGTERM", 16);
    const RunResult result = run(c.input, options);
    EXPECT_EQ(result.status, 143) << result.errors;
    const std::string b_line = c.converted ? "ren: B: interrupted: 8 of 8 files have their old "
                                             "names back; running ren --undo again finishes the "
                                             "undo"
                                           : "ren: B: interrupted: 8 of 8 files have their new "
                                             "names; the folder is done";
    EXPECT_EQ(
        lines_of(result.errors),
        (std::vector<std::string>{
            b_line, "ren: 5 folders: 1 done (A), 1 interrupted (B), 3 not begun (C, D and E)"}));
    EXPECT_NE(listing(folder_ / "B"), task_folder);
    EXPECT_EQ(listing(folder_ / "C"), task_folder);
}

INSTANTIATE_TEST_SUITE_P(Modes, AContestInterruptedBetweenFolders,
                         testing::Values(BetweenFoldersCase{"each folder's own count", "--auto", "",
                                                            false},
                                         BetweenFoldersCase{"piped counts", "", "4 4 4 4 4", false},
                                         BetweenFoldersCase{"an undo", "--undo", "", true}),
                         ByTitle());

// At a terminal each folder is asked for its count in turn, the prompt
// naming it and offering its count; a folder with nothing of any run is
// refused without asking. Every count is asked for before any folder is
// changed.
TEST_F(NativeRun, AtATerminalEachFolderIsAskedForInTurn)
{
    write_contest(folder_);
    const std::map<std::string, Folder> before = contest_now(folder_);
    const TerminalRun run = run_at_terminal(folder_, setting("REN_PROGRAM") + all_tasks(),
                                            {Keystrokes{"Test count for whole [3]: ", "\r"},
                                             Keystrokes{"Test count for finished [2]: ", "\r"},
                                             Keystrokes{"Test count for gap: ", "2\r"},
                                             Keystrokes{"Test count for failing [3]: ", "\r"}});
    EXPECT_EQ(run.status, 1) << run.screen;
    for (const char* shown :
         {"ren: gap: no count is offered: pair 3 is not whole (test3.in is not here; test3.out is "
          "not here), and the folder holds pairs up to 5\r\nTest count for gap: ",
          "ren: notes: this folder holds no test files (sample.in/sample.out, testK.in/testK.out, "
          "or their new names): ",
          "ren: failing: test2.in was not renamed to .2.in: the new name is already taken",
          "ren: 6 folders: 3 done (whole, finished and gap), 1 partly done (failing), 2 refused "
          "(notes and nested)"}) {
        EXPECT_NE(run.screen.find(shown), std::string::npos) << shown << " in:\n" << run.screen;
    }
    EXPECT_LT(run.screen.find("Test count for failing"), run.screen.find("was not renamed"))
        << run.screen;
    EXPECT_EQ(contest_now(folder_), after_counts_given(before));
}

// Several folders at a terminal, each asked for in turn: what is typed, or
// done while a prompt waits, and what comes of it.
struct FoldersAtATerminalCase {
    const char* title;
    std::map<std::string, Folder> folders; // by name, as written
    const char* arguments;
    std::function<std::vector<Keystrokes>(const fs::path& folder)> steps;
    int status;
    std::vector<std::string> shown_once; // each on the screen exactly once
    std::vector<std::string> not_shown;
    std::map<std::string, Folder> after; // the folders written, at the end
};

void PrintTo(const FoldersAtATerminalCase& c, std::ostream* os) { *os << c.title; }

class NativeFoldersAtATerminal : public NativeRun,
                                 public testing::WithParamInterface<FoldersAtATerminalCase> {};

std::size_t times_shown(const std::string& screen, const std::string& text)
{
    std::size_t times = 0;
    for (std::size_t at = screen.find(text); at != std::string::npos;
         at = screen.find(text, at + 1)) {
        ++times;
    }
    return times;
}

TEST_P(NativeFoldersAtATerminal, AreAskedForInTurn)
{
    const FoldersAtATerminalCase& c = GetParam();
    for (const auto& [name, files] : c.folders) {
        write_folder(folder_ / name, files);
    }
    const TerminalRun run =
        run_at_terminal(folder_, setting("REN_PROGRAM") + " " + c.arguments, c.steps(folder_));
    EXPECT_EQ(run.status, c.status) << run.screen;
    for (const std::string& shown : c.shown_once) {
        EXPECT_EQ(times_shown(run.screen, shown), 1u) << shown << " in:\n" << run.screen;
    }
    for (const std::string& shown : c.not_shown) {
        EXPECT_EQ(run.screen.find(shown), std::string::npos) << shown << " in:\n" << run.screen;
    }
    for (const auto& [name, files] : c.after) {
        EXPECT_EQ(listing(folder_ / name), files) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Prompts, NativeFoldersAtATerminal,
    testing::Values(
        FoldersAtATerminalCase{
            "a folder refused before asking",
            {{"notes", {{"notes.txt", "notes"}}}, {"a", pairs_with_old_names(2)}},
            "notes a",
            [](const fs::path&) {
                return std::vector<Keystrokes>{{"Test count for a [2]: ", "\r"}};
            },
            1,
            {"ren: notes: this folder holds no test files"},
            {"Test count for notes"},
            {{"notes", {{"notes.txt", "notes"}}}, {"a", converted_folder(2)}}},
        // The subfolder is named as it is typed from where ren was started.
        FoldersAtATerminalCase{
            "a folder whose subfolder holds the run",
            {{"nested/tests", pairs_with_old_names(2)}, {"a", pairs_with_old_names(2)}},
            "nested a",
            [](const fs::path&) {
                return std::vector<Keystrokes>{{"Test count for a [2]: ", "\r"}};
            },
            1,
            {"ren: nested: this folder holds no test files (sample.in/sample.out, "
             "testK.in/testK.out, or their new names): ",
             "; its subfolder nested/tests holds test files: give it as the folder to work in, "
             "as in: echo 12 | ren nested/tests; nothing was changed"},
            {},
            {{"nested/tests", pairs_with_old_names(2)}, {"a", converted_folder(2)}}},
        // Enter takes the offer made with --zeros, and the folder read for
        // it again is read with --zeros too.
        FoldersAtATerminalCase{"Enter with the zeros option",
                               {{"a", padded_pairs(2)}, {"b", padded_pairs(2)}},
                               "--zeros a b",
                               [](const fs::path&) {
                                   return std::vector<Keystrokes>{{"Test count for a [2]: ", "\r"},
                                                                  {"Test count for b [2]: ", "\r"}};
                               },
                               0,
                               {"Test count for a [2]: ", "Test count for b [2]: "},
                               {"ren: a:", "ren: b:"},
                               {{"a", converted_folder(2)}, {"b", converted_folder(2)}}},
        // Ctrl-D at a folder's prompt ends the whole call: no other folder
        // is asked for, and none is changed.
        FoldersAtATerminalCase{
            "Ctrl-D at the first folder's prompt",
            {{"a", pairs_with_old_names(2)}, {"b", pairs_with_old_names(2)}},
            "a b",
            [](const fs::path&) {
                return std::vector<Keystrokes>{{"Test count for a [2]: ", "\x04"}};
            },
            2,
            {"ren: a: expected the test count"},
            {"Test count for b", "2 folders"},
            {{"a", pairs_with_old_names(2)}, {"b", pairs_with_old_names(2)}}},
        // A folder that goes while the one before it is asked for is named
        // as itself, and the call ends with nothing changed.
        FoldersAtATerminalCase{
            "a folder gone while the one before is asked for",
            {{"a", pairs_with_old_names(2)}, {"b", pairs_with_old_names(2)}},
            "a b",
            [](const fs::path& folder) {
                return std::vector<Keystrokes>{{"Test count for a [2]: ", "\r", 0,
                                                [folder] { fs::remove_all(folder / "b"); }}};
            },
            2,
            {"ren: b: 'b' is not a folder to work in (No such file or directory)"},
            {"ren: a: 'b'", "Test count for b"},
            {{"a", pairs_with_old_names(2)}}}),
    ByTitle());

// The check of a folder before it goes to the judge: ren converts a folder,
// the check finds it ready; each spoiled copy of it is not, with one line
// for each thing that is off; nothing changes, ever.
struct CheckCase {
    const char* title;
    std::function<void(const RenRun&)> spoil; // after the folder of 3 pairs is converted
    const char* options;
    int status;
    std::vector<std::string> lines; // as lines_about takes them
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.title; }

class TheCheck : public RenRun, public testing::WithParamInterface<CheckCase> {};

TEST_P(TheCheck, SaysWhetherTheFolderIsReadyForTheJudge)
{
    const CheckCase& c = GetParam();
    write_pairs(3);
    ASSERT_EQ(run("3").status, 0);
    c.spoil(*this);
    const Folder before = folder();
    RunOptions options;
    options.arguments = std::string("--check") + c.options;
    const RunResult result = run("", options);
    EXPECT_EQ(result.status, c.status) << result.errors;
    EXPECT_EQ(program_lines(result), lines_about(c.lines, folder_));
    EXPECT_EQ(lines_of(with_lf_line_ends(result.output)),
              c.status == 0 ? std::vector<std::string>{"ready for the judge: .info holds 3 and "
                                                       "1000, and every file from .1.in to "
                                                       ".3.out is here under its new name"}
                            : std::vector<std::string>{});
    EXPECT_EQ(folder(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, TheCheck,
    testing::Values(
        CheckCase{"a folder ren converted", [](const RenRun&) {}, "", 0, {}},
        CheckCase{"the other line ends in .info",
                  [](const RenRun& test) {
                      test.write(".info", on_windows() ? "3\n1000\n" : "3\r\n1000\r\n");
                  },
                  "",
                  0,
                  {}},
        // Test files of another layout left beside the converted ones are
        // tests the judge would not see.
        CheckCase{"pairs of another layout left beside",
                  [](const RenRun& test) {
                      test.write("04", "input of 4");
                      test.write("04.a", "output of 4");
                  },
                  "",
                  1,
                  {"ren: not ready: the folder holds 04 and 04.a: --from polygon takes them"}},
        CheckCase{"a run in another layout stopped part-way",
                  [](const RenRun& test) {
                      fs::remove(test.folder_ / ".3.out");
                      test.write("03.a", "output of 3");
                  },
                  "",
                  1,
                  {"ren: not ready: .3.out is not here, though .info holds the count 3",
                   "ren: not ready: the folder holds 03.a: --from polygon takes it"}},
        CheckCase{"an info file with another count",
                  [](const RenRun& test) { test.write(".info", info_text("2")); },
                  "",
                  1,
                  {"ren: not ready: .3.in and .3.out are above the count of 2 that .info holds"}},
        CheckCase{"a pair missing",
                  [](const RenRun& test) {
                      fs::remove(test.folder_ / ".2.in");
                      fs::remove(test.folder_ / ".2.out");
                  },
                  "",
                  1,
                  {"ren: not ready: .2.in and .2.out are not here, though .info holds the count "
                   "3"}},
        CheckCase{"the top pair missing",
                  [](const RenRun& test) {
                      fs::remove(test.folder_ / ".3.in");
                      fs::remove(test.folder_ / ".3.out");
                  },
                  "",
                  1,
                  {"ren: not ready: .3.in and .3.out are not here, though .info holds the count "
                   "3"}},
        CheckCase{"half the top pair missing",
                  [](const RenRun& test) { fs::remove(test.folder_ / ".3.out"); },
                  "",
                  1,
                  {"ren: not ready: .3.out is not here, though .info holds the count 3"}},
        CheckCase{"a folder under a new name",
                  [](const RenRun& test) {
                      fs::rename(test.folder_ / ".3.in", test.folder_ / "input of 3");
                      fs::create_directory(test.folder_ / ".3.in");
                  },
                  "",
                  1,
                  {"ren: not ready: .3.in is a folder, not a file"}},
        CheckCase{"a leftover old name",
                  [](const RenRun& test) {
                      test.write("test3.in", "input of 3 again");
                      test.write("test4.out", "output of 4");
                  },
                  "",
                  1,
                  {"ren: not ready: test3.in and test4.out are still under the old names"}},
        CheckCase{"a near miss",
                  [](const RenRun& test) { test.write("test04.in", "input of 4"); },
                  "",
                  1,
                  {"ren: not ready: test04.in is only like a name of the run (a number with "
                   "leading zeros, or letters in another case)"}},
        CheckCase{"a padded name with the zeros option",
                  [](const RenRun& test) { test.write("test04.in", "input of 4"); },
                  " --zeros",
                  1,
                  {"ren: not ready: test04.in is still under the old name"}},
        CheckCase{"two near misses of one file",
                  [](const RenRun& test) {
                      test.write("test04.in", "input of 4");
                      test.write("test004.in", "input of 4 again");
                  },
                  "",
                  1,
                  {"ren: not ready: test004.in and test04.in are only like names of the run (a "
                   "number with leading zeros, or letters in another case)"}},
        CheckCase{"a file under two spellings with the zeros option",
                  [](const RenRun& test) {
                      test.write("test04.in", "input of 4");
                      test.write("test004.in", "input of 4 again");
                  },
                  " --zeros",
                  2,
                  {"ren: a file of the run is here under more than one old name, and it is not "
                   "known which to rename: test004.in and test04.in; keep one name for each; "
                   "nothing was changed"}},
        CheckCase{"no info file",
                  [](const RenRun& test) { fs::remove(test.folder_ / ".info"); },
                  "",
                  1,
                  {"ren: not ready: there is no .info"}},
        CheckCase{"an info file edited by hand",
                  [](const RenRun& test) { test.write(".info", "3\n1000\ntime limit 2s\n"); },
                  "",
                  1,
                  {"ren: not ready: .info does not hold what the judge reads: the count of "
                   "pairs, then 1000"}},
        CheckCase{"an empty info file",
                  [](const RenRun& test) { test.write(".info", ""); },
                  "",
                  1,
                  {"ren: not ready: .info does not hold what the judge reads: the count of "
                   "pairs, then 1000"}},
        CheckCase{"nothing of any run",
                  [](const RenRun& test) {
                      for (const auto& [name, content] : test.folder()) {
                          fs::remove(test.folder_ / name);
                      }
                      test.write("notes.txt", "notes");
                  },
                  "",
                  2,
                  {"ren: this folder holds no test files (sample.in/sample.out, "
                   "testK.in/testK.out, or their new names): {folder}; nothing was changed"}}),
    ByTitle());

// A check that may not read ".info" says that it could not, and why: the
// file is a regular one, only not readable. The folder is not ready.
TEST_F(RenRun, TheCheckSaysWhyItCouldNotReadTheInfoFile)
{
    write_pairs(2);
    ASSERT_EQ(run("2").status, 0);
    give_folder_to_ordinary_user();
    fs::permissions(folder_ / ".info", fs::perms::none);
    RunOptions options;
    options.arguments = "--check";
    options.unprivileged = true;
    const RunResult result = run("", options);
    fs::permissions(folder_ / ".info", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(result.status, 1) << result.errors;
    EXPECT_EQ(program_lines(result),
              (std::vector<std::string>{
                  "ren: not ready: could not read the info file .info: Permission denied"}));
    EXPECT_EQ(result.output, "");
}

// Natively, with --zeros, a padded name is taken as its file's old name,
// and a name of the same file in another case is still named as only like
// one of the run.
TEST_F(NativeRun, TheCheckNamesANameInAnotherCaseBesideAPaddedOne)
{
    write_all(converted_folder(3));
    write("test04.out", "output of 4");
    write("Test4.out", "output of 4 again");
    const Folder before = folder();
    RunOptions options;
    options.arguments = "--check --zeros";
    const RunResult result = run("", options);
    EXPECT_EQ(result.status, 1) << result.errors;
    EXPECT_EQ(program_lines(result),
              (std::vector<std::string>{"ren: not ready: test04.out is still under the old name",
                                        "ren: not ready: Test4.out is only like a name of the "
                                        "run (a number with leading zeros, or letters in another "
                                        "case)"}));
    EXPECT_EQ(folder(), before);
}

// Natively a new name is ready only as a regular file: a link, dangling or
// not, and a named pipe are not, each kind named on its own line.
TEST_F(NativeRun, TheCheckTakesNoLinkOrPipeForAFile)
{
    const struct {
        const char* title;
        std::function<void(const fs::path&)> spoil; // in a converted folder of 3 pairs
        std::vector<std::string> lines;
    } cases[] = {
        {"a dangling link",
         [](const fs::path& folder) {
             fs::remove(folder / ".2.out");
             fs::create_symlink("nowhere", folder / ".2.out");
         },
         {"ren: not ready: .2.out is a link, not a file"}},
        {"links to the files",
         [](const fs::path& folder) {
             for (const char* name : {".1.in", ".3.out"}) {
                 fs::rename(folder / name, folder / (std::string(name) + ".kept"));
                 fs::create_symlink(std::string(name) + ".kept", folder / name);
             }
         },
         {"ren: not ready: .1.in and .3.out are links, not files"}},
        {"a named pipe, a link and a folder",
         [](const fs::path& folder) {
             fs::remove(folder / ".1.out");
             ASSERT_EQ(mkfifo((folder / ".1.out").c_str(), 0644), 0);
             fs::remove(folder / ".2.in");
             fs::create_symlink(".2.out", folder / ".2.in");
             fs::remove(folder / ".3.out");
             fs::create_directory(folder / ".3.out");
         },
         {"ren: not ready: .3.out is a folder, not a file",
          "ren: not ready: .2.in is a link, not a file",
          "ren: not ready: .1.out is not a regular file"}},
    };
    for (const auto& c : cases) {
        const fs::path task = folder_ / case_name(c.title);
        write_folder(task, converted_folder(3));
        c.spoil(task);
        const Folder before = listing(task);
        RunOptions options;
        options.arguments = "--check " + case_name(c.title);
        const RunResult result = run("", options);
        EXPECT_EQ(result.status, 1) << c.title << ": " << result.errors;
        EXPECT_EQ(program_lines(result), c.lines) << c.title;
        EXPECT_EQ(result.output, "") << c.title;
        EXPECT_EQ(listing(task), before) << c.title;
    }
}

// Two runs at once over the same folder (the docs allow it) both finish it:
// one reads the folder slowly while the other renames, so that its first
// reading sees files under neither name; it reads again rather than refuse
// a pair as not whole, and takes what the other run did for done.
TEST_F(NativeRun, TwoAutoRunsAtOnceBothFinishTheFolder)
{
    if (!fault_injection_ready()) {
        return;
    }
    constexpr int pairs = 2000;
    write_folder(folder_ / "A", pairs_with_old_names(pairs));
    const std::string program = setting("REN_PROGRAM");
    // Each piece of the slow one's reading waits 50 ms; each rename of the
    // other 0.1 ms, so that it renames all through the first reading.
    const std::string slow_reader =
        under_strace("-o /dev/null -e trace=getdents64 -e inject=getdents64:delay_exit=50000") +
        " " + program + " --auto A";
    const std::string renamer =
        under_strace("-o /dev/null -e trace=renameat2 -e inject=renameat2:delay_exit=100") + " " +
        program + " --auto A";
    RunOptions options;
    options.program = "bash -c " + quoted_for_shell(slow_reader + " & reader=$!; " + renamer +
                                                    " & renamer=$!; wait $reader; echo $?; "
                                                    "wait $renamer; echo $?");
    const RunResult result = run("", options);
    EXPECT_EQ(lines_of(result.output), (std::vector<std::string>{"0", "0"})) << result.errors;
    for (const std::string& line : program_lines(result)) {
        EXPECT_NE(line.find("their new names"), std::string::npos) << line;
    }
    EXPECT_EQ(listing(folder_ / "A"), converted_folder(pairs));
}

// A contest checked in one call: one line a folder that is off, each naming
// its folder, and one closing line.
TEST_F(RenRun, AContestIsCheckedInOneCall)
{
    write_contest(folder_);
    RunOptions options;
    options.arguments = "--auto whole finished";
    ASSERT_EQ(run("", options).status, 0);
    options.arguments = "--check whole finished failing notes";
    const RunResult result = run("", options);
    EXPECT_EQ(result.status, 1) << result.errors;
    EXPECT_EQ(
        program_lines(result),
        lines_about({"ren: failing: not ready: there is no .info",
                     "ren: failing: not ready: sample.in, sample.out, test2.in and 3 more are "
                     "still under the old names",
                     "ren: notes: this folder holds no test files (sample.in/sample.out, "
                     "testK.in/testK.out, or their new names): {folder}{sep}notes; nothing was "
                     "changed",
                     "ren: 4 folders: 2 ready (whole and finished), 1 not ready (failing), 1 "
                     "refused (notes)"},
                    folder_));
    EXPECT_EQ(lines_of(with_lf_line_ends(result.output)),
              (std::vector<std::string>{
                  "whole: ready for the judge: .info holds 3 and 1000, and every file from .1.in "
                  "to .3.out is here under its new name",
                  "finished: ready for the judge: .info holds 2 and 1000, and every file from "
                  ".1.in to .2.out is here under its new name"}));
}

// A check's answer that cannot be written is no answer: it is said on
// standard error, with exit status 2.
TEST_F(RenRun, ACheckWhoseAnswerCannotBeWrittenEndsAsRefused)
{
    if (!skip_unless(fs::exists("/dev/full"), "this system has no /dev/full")) {
        return;
    }
    write_pairs(3);
    ASSERT_EQ(run("3").status, 0);
    RunOptions full;
    full.program = "sh -c " + quoted_for_shell(setting("REN_PROGRAM") + " --check > /dev/full");
    const RunResult result = run("", full);
    EXPECT_EQ(result.status, 2) << result.errors;
    EXPECT_EQ(program_lines(result),
              (std::vector<std::string>{
                  "ren: could not write the check's answer: No space left on device"}));
    EXPECT_EQ(folder(), converted_folder(3));
}

} // namespace
