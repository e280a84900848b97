// End-to-end cases of the undo: ren --undo gives every numbered file its old
// name back, checked first, never replacing a file, and removes ".info"
// where it holds what a run writes.

#include "harness.hpp"

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

RunOptions undo(const std::string& more = "")
{
    RunOptions options;
    options.arguments = "--undo" + (more.empty() ? "" : " " + more);
    return options;
}

// A folder of 50 pairs, each file with content of its own, run and then
// undone, is the folder it was: every name, every content and (natively)
// every file, the very same entry.
TEST_F(RenRun, ARunThenAnUndoGivesTheFolderBack)
{
    write_pairs(50);
    write("notes.txt", "notes");
    const Folder before = folder();
    std::map<std::string, ino_t> entries;
    for (const auto& [name, content] : before) {
        struct stat entry {};
        ASSERT_EQ(stat((folder_ / name).c_str(), &entry), 0);
        entries[name] = entry.st_ino;
    }
    ASSERT_EQ(run("50").status, 0);
    const RunResult undone = run("", undo());
    EXPECT_EQ(undone.status, 0) << undone.errors;
    EXPECT_EQ(undone.errors, "");
    EXPECT_EQ(folder(), before);
    if (!on_windows()) {
        for (const auto& [name, inode] : entries) {
            struct stat entry {};
            ASSERT_EQ(stat((folder_ / name).c_str(), &entry), 0);
            EXPECT_EQ(entry.st_ino, inode) << name;
        }
    }
    // A second undo has nothing to do, and says so.
    const RunResult again = run("", undo());
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(program_lines(again),
              (std::vector<std::string>{"ren: nothing to undo: no file here has a new name "
                                        "(.1.in, .K.out); nothing was changed"}));
    EXPECT_EQ(folder(), before);
}

// Each folder an undo may meet: what it holds, the exit status, the folder
// after it (from the one before), and the lines.
struct UndoCase {
    const char* title;
    std::function<void(const RenRun&)> setup;
    int status;
    std::function<Folder(const Folder& before)> after;
    std::vector<std::string> lines; // as lines_about takes them
};

void PrintTo(const UndoCase& c, std::ostream* os) { *os << c.title; }

class Undos : public RenRun, public testing::WithParamInterface<UndoCase> {};

TEST_P(Undos, AreCheckedFirstAndNeverReplaceAFile)
{
    const UndoCase& c = GetParam();
    c.setup(*this);
    const Folder before = folder();
    const RunResult result = run("", undo());
    EXPECT_EQ(result.status, c.status) << result.errors;
    EXPECT_EQ(folder(), c.after(before));
    EXPECT_EQ(program_lines(result), lines_about(c.lines, folder_));
}

Folder unchanged(const Folder& before) { return before; }

// Pairs 1 and 2 renamed, 3 and 4 not yet: the run's own half-done folder.
void write_half_done(const RenRun& test)
{
    test.write_all(pairs_with_new_names(2));
    test.write_pairs(4, 3);
    test.write(".info", info_text("4"));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, Undos,
    testing::Values(
        // The undo's pairs end at the last numbered one: pairs 3 and 4,
        // which have their old names, lie above it and are not its files.
        UndoCase{"a folder left half done",
                 write_half_done,
                 0,
                 [](const Folder&) { return pairs_with_old_names(4); },
                 {}},
        // An undo stopped just before it removed ".info": a second one
        // finishes it.
        UndoCase{"every file under its old name beside a run's .info",
                 [](const RenRun& test) {
                     test.write_pairs(3);
                     test.write(".info", info_text("3"));
                 },
                 0,
                 [](const Folder&) { return pairs_with_old_names(3); },
                 {"ren: every file here already had its old name; removed .info, which finishes "
                  "the undo"}},
        UndoCase{"every file under its old name beside an .info of someone else's",
                 [](const RenRun& test) {
                     test.write_pairs(3);
                     test.write(".info", "time limit 2s\n");
                 },
                 0,
                 unchanged,
                 {"ren: nothing to undo: no file here has a new name (.1.in, .K.out); nothing "
                  "was changed"}},
        UndoCase{"a pair under its old names among numbered ones",
                 [](const RenRun& test) {
                     test.write_all(converted_folder(3));
                     std::filesystem::rename(test.folder_ / ".2.in", test.folder_ / "test2.in");
                     std::filesystem::rename(test.folder_ / ".2.out", test.folder_ / "test2.out");
                 },
                 0,
                 [](const Folder&) { return pairs_with_old_names(3); },
                 {"ren: 2 of 6 files already had their old names"}},
        UndoCase{"an old name taken",
                 [](const RenRun& test) {
                     test.write_all(converted_folder(2));
                     test.write("test2.in", "someone else's file");
                 },
                 1,
                 [](const Folder& before) {
                     Folder expected = pairs_with_old_names(2);
                     expected["test2.in"] = "someone else's file";
                     expected[".2.in"] = before.at(".2.in");
                     expected[".info"] = before.at(".info");
                     return expected;
                 },
                 {"ren: .2.in was not renamed to test2.in: the new name is already taken",
                  "ren: not renamed: 1 of 4 files",
                  "ren: .info was left in place, since not every file has its old name back"}},
        // Among 5,000 other files, where each file's names are looked up
        // rather than the folder read again (under wine): .1.in still holds
        // the file it held, and is no sign that it got its old name.
        UndoCase{"among thousands of other files, an old name taken",
                 [](const RenRun& test) {
                     test.write_all(converted_folder(3));
                     test.write("sample.in", "someone else's file");
                     for (int other = 0; other < 5000; ++other) {
                         test.write("notes" + std::to_string(other) + ".txt", "");
                     }
                 },
                 1,
                 [](const Folder& before) {
                     Folder expected = before;
                     for (const auto& [name, content] : pairs_with_old_names(3)) {
                         if (name != "sample.in") {
                             expected[name] = content;
                         }
                     }
                     for (const char* name : {".1.out", ".2.in", ".2.out", ".3.in", ".3.out"}) {
                         expected.erase(name);
                     }
                     return expected;
                 },
                 {"ren: .1.in was not renamed to sample.in: the new name is already taken",
                  "ren: not renamed: 1 of 6 files",
                  "ren: .info was left in place, since not every file has its old name back"}},
        // A pair that was missing when the folder was converted has
        // nothing to take back: no failure, and .info goes.
        UndoCase{"a pair missing since the run",
                 [](const RenRun& test) {
                     Folder converted = converted_folder(3);
                     converted.erase(".2.in");
                     converted.erase(".2.out");
                     test.write_all(converted);
                 },
                 0,
                 [](const Folder&) {
                     Folder expected = pairs_with_old_names(3);
                     expected.erase("test2.in");
                     expected.erase("test2.out");
                     return expected;
                 },
                 {"ren: 2 of 6 files had neither name here (.2.in and .2.out): there was nothing "
                  "to take back"}},
        UndoCase{"an info file edited by hand",
                 [](const RenRun& test) {
                     test.write_all(pairs_with_new_names(2));
                     test.write(".info", "2\n1000\ntime limit raised\n");
                 },
                 0,
                 [](const Folder& before) {
                     Folder expected = pairs_with_old_names(2);
                     expected[".info"] = before.at(".info");
                     return expected;
                 },
                 {"ren: .info does not hold what a run writes (a count, then 1000), and was "
                  "left as it is"}},
        UndoCase{"an info file with the other line ends",
                 [](const RenRun& test) {
                     test.write_all(pairs_with_new_names(2));
                     test.write(".info", on_windows() ? "2\n1000\n" : "2\r\n1000\r\n");
                 },
                 0,
                 [](const Folder&) { return pairs_with_old_names(2); },
                 {}},
        UndoCase{"a folder of no run",
                 [](const RenRun& test) { test.write("notes.txt", "notes"); },
                 2,
                 unchanged,
                 {"ren: this folder holds no test files of any run (.K.in/.K.out, "
                  "sample.in/sample.out, testK.in/testK.out): {folder}; nothing was changed"}},
        UndoCase{"every old name taken",
                 [](const RenRun& test) {
                     test.write_pairs(1);
                     test.write(".1.in", "a numbered copy");
                     test.write(".1.out", "a numbered copy");
                 },
                 2,
                 unchanged,
                 {"ren: no file of the 1 pair can get its old name back: the old names sample.in "
                  "and sample.out are already taken; nothing was changed"}},
        UndoCase{"a numbered name with a leading zero",
                 [](const RenRun& test) {
                     test.write(".1.in", "input of 1");
                     test.write(".01.out", "output of 1");
                 },
                 1,
                 [](const Folder&) {
                     return Folder{{"sample.in", "input of 1"}, {".01.out", "output of 1"}};
                 },
                 {"ren: .1.out was not renamed to sample.out: .1.out is not here; .01.out is",
                  "ren: not renamed: 1 of 2 files"}},
        // Two names like one file's are still one file not renamed.
        UndoCase{"two numbered names with leading zeros",
                 [](const RenRun& test) {
                     test.write(".1.in", "input of 1");
                     test.write(".01.out", "output of 1");
                     test.write(".001.out", "output of 1 again");
                 },
                 1,
                 [](const Folder& before) {
                     Folder expected = before;
                     expected.erase(".1.in");
                     expected["sample.in"] = "input of 1";
                     return expected;
                 },
                 {"ren: .1.out was not renamed to sample.out: .1.out is not here; .001.out is",
                  "ren: not renamed: 1 of 2 files"}}),
    ByTitle());

// A folder with a gap (pair 17 of 25 missing), converted with the count
// 25, is given back exactly by the undo: the gap's files have nothing to
// take back, and are no failure.
TEST_F(RenRun, AFolderWithAGapConvertedAndUndoneIsTheFolderItWas)
{
    write_pairs(25);
    fs::remove(folder_ / "test17.in");
    fs::remove(folder_ / "test17.out");
    const Folder before = folder();
    ASSERT_EQ(run("25").status, 1);
    const RunResult preview = run("", undo("-n"));
    EXPECT_EQ(preview.status, 0) << preview.errors;
    const std::vector<std::string> lines = lines_of(preview.output);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "# left out: .17.in and test17.in are not here: there is nothing to take "
                        "back"),
              lines.end())
        << preview.output;
    EXPECT_EQ(lines.back(), "# would remove .info");
    const RunResult undone = run("", undo("-v"));
    EXPECT_EQ(undone.status, 0) << undone.errors;
    EXPECT_EQ(program_lines(undone),
              (std::vector<std::string>{"ren: 2 of 50 files had neither name here (.17.in and "
                                        ".17.out): there was nothing to take back"}));
    const std::vector<std::string> outcomes = lines_of(with_lf_line_ends(undone.output));
    EXPECT_NE(std::find(outcomes.begin(), outcomes.end(),
                        "nothing to take back '.17.out' -> 'test17.out'"),
              outcomes.end())
        << undone.output;
    EXPECT_EQ(folder(), before);
}

// The preview of an undo shows the commands the undo then runs, in order,
// the ".info" step last, and changes nothing; its exit status is the undo's.
TEST_F(RenRun, ThePreviewOfAnUndoAgreesWithTheUndo)
{
    write_pairs(3);
    ASSERT_EQ(run("3").status, 0);
    write("test2.out", "someone else's file");
    const Folder before = folder();
    const RunResult preview = run("", undo("-n"));
    EXPECT_EQ(preview.status, 1) << preview.errors;
    EXPECT_EQ(folder(), before);
    EXPECT_EQ(lines_of(preview.output),
              (std::vector<std::string>{
                  "ren .1.in sample.in", "ren .1.out sample.out", "ren .2.in test2.in",
                  "ren .2.out test2.out",
                  "# would fail: .2.out would not be renamed to test2.out: the new name is "
                  "already taken",
                  "ren .3.in test3.in", "ren .3.out test3.out",
                  "# would leave .info in place, since not every file would get its old name "
                  "back"}));
    const RunResult undone = run("", undo("-v"));
    EXPECT_EQ(undone.status, preview.status) << undone.errors;
    EXPECT_EQ(lines_of(undone.output),
              (std::vector<std::string>{
                  "renamed '.1.in' -> 'sample.in'", "renamed '.1.out' -> 'sample.out'",
                  "renamed '.2.in' -> 'test2.in'", "not renamed '.2.out' -> 'test2.out'",
                  "renamed '.3.in' -> 'test3.in'", "renamed '.3.out' -> 'test3.out'"}));
}

// The preview of an undo that only has ".info" left to remove says it would
// remove it, and ends as the undo would.
TEST_F(RenRun, ThePreviewOfAnUndoLeftWithOnlyTheInfoFileWouldRemoveIt)
{
    write_pairs(3);
    write(".info", info_text("3"));
    const Folder before = folder();
    const RunResult preview = run("", undo("-n"));
    EXPECT_EQ(preview.status, 0) << preview.errors;
    EXPECT_EQ(lines_of(preview.output), (std::vector<std::string>{"# would remove .info"}));
    EXPECT_EQ(program_lines(preview), std::vector<std::string>{});
    EXPECT_EQ(folder(), before);
}

// Interrupted, an undo stops between files as a run does, and says how far
// it got; a second undo finishes it, and only then removes ".info". The
// signal is sent by strace at the 50th rename.
TEST_F(NativeRun, AnInterruptedUndoIsFinishedByTheNext)
{
    if (!fault_injection_ready()) {
        return;
    }
    write_pairs(200);
    const Folder before = folder();
    ASSERT_EQ(run("200").status, 0);
    RunOptions interrupted = undo();
    interrupted.wrapper = signal_at_rename("SIGINT", 50);
    const RunResult first = run("", interrupted);
    EXPECT_EQ(first.status, 130) << first.errors;
    EXPECT_EQ(lines_of(first.errors),
              (std::vector<std::string>{"ren: interrupted: 50 of 400 files have their old names "
                                        "back; running ren --undo again finishes the undo"}));
    EXPECT_EQ(folder().count(".info"), 1u);
    EXPECT_EQ(folder().count("test25.out"), 1u);
    EXPECT_EQ(folder().count(".26.in"), 1u);
    const RunResult second = run("", undo());
    EXPECT_EQ(second.status, 0) << second.errors;
    EXPECT_EQ(lines_of(second.errors),
              (std::vector<std::string>{"ren: 50 of 400 files already had their old names"}));
    EXPECT_EQ(folder(), before);
}

// An undo that may not read ".info" cannot tell whether it holds what a run
// writes: it leaves it, says why, and exits 1, since the undo did not
// finish; its preview says the same of it.
TEST_F(RenRun, AnUndoThatCannotReadTheInfoFileSaysSoAndExitsOne)
{
    write_pairs(2);
    ASSERT_EQ(run("2").status, 0);
    give_folder_to_ordinary_user();
    fs::permissions(folder_ / ".info", fs::perms::none);
    RunOptions options = undo("-n");
    options.unprivileged = true;
    const RunResult preview = run("", options);
    options = undo();
    options.unprivileged = true;
    const RunResult result = run("", options);
    fs::permissions(folder_ / ".info", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(lines_of(with_lf_line_ends(preview.output)).back(),
              "# would leave .info as it is: it could not be read: Permission denied");
    EXPECT_EQ(preview.status, 1) << preview.errors;
    EXPECT_EQ(result.status, 1) << result.errors;
    EXPECT_EQ(program_lines(result),
              (std::vector<std::string>{"ren: could not read the info file .info, and left it "
                                        "as it is: Permission denied"}));
    Folder expected = pairs_with_old_names(2);
    expected[".info"] = info_text("2");
    EXPECT_EQ(folder(), expected);
}

} // namespace
