// Folders in another preparation tool's layout (--from): converted by one
// call, checked ready, and given back by the undo; a file there in two
// spellings refused before anything changes.

#include "harness.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// One layout's folder: its option, the old names of pair K as the folder
// spells them, and as the undo gives them back.
struct LayoutCase {
    const char* title;
    const char* layout;
    PairSpelling spelt;
    PairSpelling undone;
    std::vector<std::string> first_commands; // of the preview, after the .info line
    std::string undo_line;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.title; }

std::string padded(int pair) { return (pair < 10 ? "0" : "") + std::to_string(pair); }

class LayoutFolders : public RenRun, public testing::WithParamInterface<LayoutCase> {};

// The folder of 12 pairs in the layout converts in one call, its preview
// naming each file as it is spelt; --check then finds it ready, and before
// that not ready where an old name of the layout is left; the undo gives
// the layout's names back, plain, and says so.
TEST_P(LayoutFolders, AreConvertedCheckedAndUndone)
{
    const LayoutCase& c = GetParam();
    constexpr int count = 12;
    const Folder before = pairs_named(count, c.spelt);
    const Folder undone = pairs_named(count, c.undone);
    write_all(before);
    RunOptions options;
    options.arguments = std::string("--check --from ") + c.layout;
    EXPECT_EQ(run("", options).status, 1); // not converted: not ready

    options.arguments = std::string("-n --from ") + c.layout;
    const RunResult preview = run(std::to_string(count), options);
    EXPECT_EQ(preview.status, 0) << preview.errors;
    const std::vector<std::string> lines = lines_of(preview.output);
    ASSERT_GT(lines.size(), c.first_commands.size()) << preview.output;
    EXPECT_EQ(
        std::vector<std::string>(lines.begin() + 1,
                                 lines.begin() + 1 + static_cast<long>(c.first_commands.size())),
        c.first_commands);
    EXPECT_EQ(folder(), before);

    // One pair short of the folder: its last pair is left, and the check
    // says so.
    options.arguments = std::string("--from ") + c.layout;
    RunResult result = run(std::to_string(count - 1), options);
    EXPECT_EQ(result.status, 0) << result.errors;
    options.arguments = std::string("--check --from ") + c.layout;
    result = run("", options);
    EXPECT_EQ(result.status, 1) << result.errors;
    EXPECT_TRUE(says(result, "not ready: " + c.spelt(count, false))) << result.errors;

    options.arguments = std::string("--from ") + c.layout;
    result = run(std::to_string(count), options);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(program_lines(result),
              std::vector<std::string>{"ren: 22 of 24 files already had their new names"});
    EXPECT_EQ(folder(), converted_folder(count));
    options.arguments = std::string("--check --from ") + c.layout;
    result = run("", options);
    EXPECT_EQ(result.status, 0) << result.errors;

    options.arguments = std::string("-u --from ") + c.layout;
    result = run("", options);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(program_lines(result), std::vector<std::string>{c.undo_line});
    EXPECT_EQ(folder(), undone);
}

std::string polygon_name(int pair, bool answer) { return padded(pair) + (answer ? ".a" : ""); }
std::string polygon_plain(int pair, bool answer)
{
    return std::to_string(pair) + (answer ? ".a" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutFolders,
    testing::Values(
        LayoutCase{"polygon",
                   "polygon",
                   polygon_name,
                   polygon_plain,
                   {"ren 01 .1.in", "ren 01.a .1.out", "ren 02 .2.in"},
                   "ren: --from polygon: an undo gives each file its old name with a plain "
                   "number (1, 1.a, not 01, 01.a), since the spelling its name may have had is "
                   "kept nowhere"},
        LayoutCase{
            "numbered out",
            "numbered",
            [](int pair, bool answer) { return std::to_string(pair) + (answer ? ".out" : ".in"); },
            [](int pair, bool answer) { return std::to_string(pair) + (answer ? ".out" : ".in"); },
            {"ren 1.in .1.in", "ren 1.out .1.out", "ren 2.in .2.in"},
            "ren: --from numbered: an undo gives each file its old name with a plain "
            "number (1.in, 1.out, not 01.in, 01.out or 1.ans), since the spelling its "
            "name may have had is kept nowhere"},
        LayoutCase{
            "numbered ans",
            "numbered",
            [](int pair, bool answer) { return std::to_string(pair) + (answer ? ".ans" : ".in"); },
            [](int pair, bool answer) { return std::to_string(pair) + (answer ? ".out" : ".in"); },
            {"ren 1.in .1.in", "ren 1.ans .1.out", "ren 2.in .2.in"},
            "ren: --from numbered: an undo gives each file its old name with a plain "
            "number (1.in, 1.out, not 01.in, 01.out or 1.ans), since the spelling its "
            "name may have had is kept nowhere"}),
    ByTitle());

// A file there under two old names its reading takes (test2.in and
// test02.in with --zeros; 1.in and 01.in, 1.out and 1.ans in a layout)
// cannot be renamed safely under either: the run, its preview and --auto
// are refused before anything changes, naming both.
struct TwoSpellingsCase {
    const char* title;
    Folder files;
    std::vector<const char*> arguments; // each a call
    const char* input;
    const char* names; // the refusal's names
};

void PrintTo(const TwoSpellingsCase& c, std::ostream* os) { *os << c.title; }

class TwoSpellings : public RenRun, public testing::WithParamInterface<TwoSpellingsCase> {};

TEST_P(TwoSpellings, OfAFileAreRefusedBeforeAnythingChanges)
{
    const TwoSpellingsCase& c = GetParam();
    write_all(c.files);
    const Folder before = folder();
    for (const char* arguments : c.arguments) {
        RunOptions options;
        options.arguments = arguments;
        const RunResult result = run(c.input, options);
        EXPECT_EQ(result.status, 2) << result.errors;
        EXPECT_EQ(program_lines(result),
                  (std::vector<std::string>{
                      std::string("ren: files of the run are here under more than one old name, "
                                  "and it is not known which to rename: ") +
                      c.names + "; keep one name for each; nothing was changed"}))
            << arguments;
        EXPECT_EQ(folder(), before);
    }
}

Folder padded_beside_plain()
{
    Folder files = pairs_with_old_names(3);
    files["test02.in"] = "another input of 2";
    files["test02.out"] = files.at("test2.out");
    files.erase("test2.out");
    files["test002.out"] = "another output of 2";
    return files;
}

Folder numbered_in_two_spellings()
{
    return Folder{{"1.in", "input of 1"},   {"01.in", "another input of 1"},
                  {"1.out", "output of 1"}, {"1.ans", "another output of 1"},
                  {"2.in", "input of 2"},   {"2.out", "output of 2"}};
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, TwoSpellings,
    testing::Values(TwoSpellingsCase{"padded and plain names with leading zeros taken",
                                     padded_beside_plain(),
                                     {"--zeros", "--zeros --auto"},
                                     "3",
                                     "test2.in and test02.in; test002.out and test02.out"},
                    TwoSpellingsCase{
                        "numbered names",
                        numbered_in_two_spellings(),
                        {"--from numbered", "-n --from numbered", "-a --from numbered"},
                        "2",
                        "01.in and 1.in; 1.ans and 1.out"}),
    ByTitle());

// A contest of two Polygon folders goes in one call, each its own count.
TEST_F(RenRun, AContestOfPolygonFoldersIsConvertedInOneCall)
{
    for (const auto& [task, count] : {std::pair<const char*, int>{"A", 2}, {"B", 3}}) {
        write_folder(folder_ / task, pairs_named(count, polygon_name));
    }
    RunOptions options;
    options.arguments = "--auto --from polygon A B";
    const RunResult result = run("", options);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(listing(folder_ / "A"), converted_folder(2));
    EXPECT_EQ(listing(folder_ / "B"), converted_folder(3));
}

// With --auto, a Polygon folder whose answer of pair 2 is not yet
// generated offers no count, and the line names that answer as the folder
// would spell it, with its input's zeros.
TEST_F(RenRun, APolygonFolderWithoutAnAnswerOffersNoCount)
{
    write("01", "input of 1");
    write("01.a", "output of 1");
    write("02", "input of 2");
    write("03", "input of 3");
    write("03.a", "output of 3");
    const Folder before = folder();
    RunOptions options;
    options.arguments = "--auto --from polygon";
    const RunResult result = run("", options);
    EXPECT_EQ(result.status, 2) << result.errors;
    EXPECT_EQ(program_lines(result),
              (std::vector<std::string>{"ren: no count is offered: pair 2 is not whole (02.a is "
                                        "not here), and the folder holds pairs up to 3: give the "
                                        "count on standard input instead of --auto; nothing was "
                                        "changed"}));
    EXPECT_EQ(folder(), before);
}

std::string numbered_with_ans(int pair, bool answer)
{
    return std::to_string(pair) + (answer ? ".ans" : ".in");
}

// A folder with nothing of the names asked for but old names spelt another
// known way: whatever the mode, the refusal names what it holds and the
// option that takes it, and nothing changes.
struct HintCase {
    const char* title;
    Folder files;
    const char* arguments;
    const char* input;
    std::string ending; // the refusal's end
};

void PrintTo(const HintCase& c, std::ostream* os) { *os << c.title; }

class LayoutHints : public RenRun, public testing::WithParamInterface<HintCase> {};

TEST_P(LayoutHints, NameTheOptionThatTakesTheFolder)
{
    const HintCase& c = GetParam();
    write_all(c.files);
    const Folder before = folder();
    RunOptions options;
    options.arguments = c.arguments;
    const RunResult result = run(c.input, options);
    EXPECT_EQ(result.status, 2) << result.errors;
    const std::vector<std::string> lines = program_lines(result);
    ASSERT_EQ(lines.size(), 1u) << result.errors;
    EXPECT_GE(lines[0].size(), c.ending.size());
    EXPECT_EQ(lines[0].substr(lines[0].size() - std::min(lines[0].size(), c.ending.size())),
              c.ending);
    EXPECT_EQ(folder(), before);
}

// A Polygon folder of 5 pairs whose run stopped after pair 3.
Folder polygon_half_converted()
{
    Folder files = pairs_with_new_names(3);
    files.merge(pairs_named(5, polygon_name, 4));
    files[".info"] = info_text("5");
    return files;
}

Folder two_layouts()
{
    Folder files = pairs_named(1, polygon_name);
    files["1.in"] = "input of 1";
    files["1.out"] = "output of 1";
    return files;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutHints,
    testing::Values(
        HintCase{"a polygon folder given a count", pairs_named(3, polygon_name), "", "3",
                 "; the folder holds 01, 01.a, 02 and 3 more: --from polygon takes them; nothing "
                 "was changed"},
        HintCase{"numbered pairs with the count they offer", pairs_named(2, numbered_with_ans),
                 "--auto", "",
                 "; the folder holds 1.in, 1.ans, 2.in and 1 more: --from numbered takes them; "
                 "nothing was changed"},
        HintCase{"a polygon folder checked", pairs_named(2, polygon_name), "--check", "",
                 "; the folder holds 01, 01.a, 02 and 1 more: --from polygon takes them; nothing "
                 "was changed"},
        HintCase{"plain names given a layout", pairs_with_old_names(2), "--from numbered -a", "",
                 "; the folder holds sample.in, sample.out, test2.in and 1 more: they are taken "
                 "without --from; nothing was changed"},
        HintCase{"padded names given a layout",
                 Folder{{"test02.in", "input of 2"}, {"test02.out", "output of 2"}},
                 "-n --from polygon", "2",
                 "; the folder holds test02.in and test02.out: --zeros takes them; nothing was "
                 "changed"},
        // The pairs already converted are no offer: the rest are there in
        // the layout, which is not guessed.
        HintCase{"a polygon folder half converted given its count", polygon_half_converted(), "",
                 "5",
                 "; the folder holds 04, 04.a, 05 and 1 more: --from polygon takes them; nothing "
                 "was changed"},
        HintCase{"a polygon folder half converted with the count offered", polygon_half_converted(),
                 "-a", "",
                 "ren: no count is offered: pairs 1 to 3 are whole, but the folder holds 04, "
                 "04.a, 05 and 1 more: --from polygon takes them; nothing was changed"},
        HintCase{"a polygon folder stopped within a pair with the count offered",
                 [] {
                     Folder files = polygon_half_converted();
                     files[".4.in"] = files.at("04");
                     files.erase("04");
                     return files;
                 }(),
                 "--auto", "",
                 "; the folder holds 04.a, 05 and 05.a: --from polygon takes them; nothing was "
                 "changed"},
        HintCase{"two layouts", two_layouts(), "--auto", "",
                 "; the folder holds 01 and 01.a: --from polygon takes them; the folder holds "
                 "1.in and 1.out: --from numbered takes them; nothing was changed"}),
    ByTitle());

// A folder never converted, its old names padded as its layout allows, has
// nothing to undo, as one with plain numbers has: the undo says so, exits 0
// and changes nothing. Its names are names of the run the option reads, so
// it is no folder "with no test files of any run". Nothing is given back,
// so the undo says nothing of the names it gives.
struct NothingToUndoCase {
    const char* title;
    Folder files;
    const char* arguments;
};

std::string numbered_padded(int pair, bool answer)
{
    return padded(pair) + (answer ? ".ans" : ".in");
}

void PrintTo(const NothingToUndoCase& c, std::ostream* os) { *os << c.title; }

class UnconvertedLayoutFolders : public RenRun,
                                 public testing::WithParamInterface<NothingToUndoCase> {};

TEST_P(UnconvertedLayoutFolders, HaveNothingToUndo)
{
    const NothingToUndoCase& c = GetParam();
    write_all(c.files);
    const Folder before = folder();
    RunOptions options;
    options.arguments = c.arguments;
    const RunResult result = run("", options);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_TRUE(says(result, "ren: nothing to undo: no file here has a new name")) << result.errors;
    EXPECT_FALSE(says(result, "holds no test files")) << result.errors;
    // With nothing given back, nothing is said of the names it gives.
    EXPECT_FALSE(says(result, "an undo gives each file its old name")) << result.errors;
    EXPECT_EQ(folder(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, UnconvertedLayoutFolders,
    testing::Values(
        NothingToUndoCase{"polygon plain", pairs_named(2, polygon_plain), "-u --from polygon"},
        NothingToUndoCase{"polygon padded", pairs_named(2, polygon_name), "-u --from polygon"},
        NothingToUndoCase{"numbered padded", pairs_named(2, numbered_padded), "-u --from numbered"},
        NothingToUndoCase{"padded plain names",
                          Folder{{"test02.in", "input of 2"}, {"test02.out", "output of 2"}},
                          "-u --zeros"}),
    ByTitle());

// A folder above a Polygon tests folder: the refusal points to the
// subfolder and the call that takes it, one that reads the layout given, or,
// given no --from, one that gives it, as a folder dropped onto ren.exe is
// told to drop it.
struct SubfolderCase {
    const char* title;
    const char* arguments;
    const char* input;
    const char* ending; // after "its subfolder tests holds test files", {ren} the program
};

void PrintTo(const SubfolderCase& c, std::ostream* os) { *os << c.title; }

class PolygonSubfolders : public RenRun, public testing::WithParamInterface<SubfolderCase> {};

TEST_P(PolygonSubfolders, AreNamedWithTheCallThatTakesThem)
{
    const SubfolderCase& c = GetParam();
    write_folder(folder_ / "tests", pairs_named(2, polygon_name));
    write("problem.xml", "<problem/>");
    const Folder before = listing(folder_ / "tests");
    RunOptions options;
    options.arguments = c.arguments;
    const RunResult result = run(c.input, options);
    EXPECT_EQ(result.status, 2) << result.errors;
    std::string ending = std::string("; its subfolder tests holds test files") + c.ending;
    const std::string program = on_windows() ? ".\\ren.exe" : "ren";
    ending.replace(ending.find("{ren}"), 5, program);
    EXPECT_TRUE(says(result, ending)) << result.errors;
    EXPECT_EQ(listing(folder_ / "tests"), before);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PolygonSubfolders,
    testing::Values(
        SubfolderCase{"given its layout", "--auto --from polygon", "",
                      ": give it as the folder to work in, with the count it offers, as in: "
                      "{ren} --auto --from polygon tests; nothing was changed"},
        SubfolderCase{"given no layout", "", "2",
                      " that --from polygon takes: give it as the folder to work in, as in: "
                      "echo 2 | {ren} --from polygon tests; nothing was changed"}),
    ByTitle());

// A run or an undo in a layout interrupted part-way says how to finish
// it: the call it names must keep --from, or the files still under their
// layout's names are not taken (a run refused), or the files still numbered
// get the plain names (testK.in) and the folder ends in two spellings,
// with status 0 (an undo).
struct InterruptedCase {
    const char* title;
    Folder files;
    const char* arguments;
    const char* input;
    const char* line; // the last line
};

void PrintTo(const InterruptedCase& c, std::ostream* os) { *os << c.title; }

class InterruptedLayouts : public NativeRun, public testing::WithParamInterface<InterruptedCase> {};

TEST_P(InterruptedLayouts, NameTheCallThatFinishesThem)
{
    if (!fault_injection_ready()) {
        return;
    }
    const InterruptedCase& c = GetParam();
    write_folder(folder_, c.files);
    RunOptions options;
    options.arguments = c.arguments;
    options.wrapper = signal_at_rename("SIGINT", 2);
    const RunResult result = run(c.input, options);
    EXPECT_EQ(result.status, 130) << result.errors;
    const std::vector<std::string> lines = program_lines(result);
    ASSERT_FALSE(lines.empty()) << result.errors;
    EXPECT_EQ(lines.back(), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, InterruptedLayouts,
    testing::Values(
        InterruptedCase{"an undo", converted_folder(3), "-u --from polygon", "",
                        "ren: interrupted: 2 of 6 files have their old names back; running ren "
                        "--undo --from polygon again finishes the undo"},
        InterruptedCase{"a run", pairs_named(3, polygon_name), "--from polygon", "3",
                        "ren: interrupted: 2 of 6 files have their new names; running ren --from "
                        "polygon again with the same count finishes the folder"}),
    ByTitle());

} // namespace
