// End-to-end cases of the preview (-n), which changes nothing and shows the
// commands the run then makes, and of the verbose run (-v), which names each
// file's result.

#include "harness.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A folder with one file of every kind the plan knows: pairs 1-4 for a
// count of 4, test2.out missing, test3.in's new name taken, test4.in
// renamed already, and test5.in above the count.
class PreviewAndVerbose : public RenRun {
protected:
    void SetUp() override
    {
        RenRun::SetUp();
        write_pairs(4);
        fs::remove(folder_ / "test2.out");
        write(".3.in", "someone else's file");
        fs::rename(folder_ / "test4.in", folder_ / ".4.in");
        write("test5.in", "input of 5");
    }
};

const std::vector<std::string> preview_of_count_4{
    "# would write .info: 4 and 1000",
    "ren sample.in .1.in",
    "ren sample.out .1.out",
    "ren test2.in .2.in",
    "ren test2.out .2.out",
    "# would fail: test2.out would not be renamed to .2.out: there is no such file",
    "ren test3.in .3.in",
    "# would fail: test3.in would not be renamed to .3.in: the new name is already taken",
    "ren test3.out .3.out",
    "# left out: test4.in already has its new name .4.in",
    "ren test4.out .4.out",
    "# left out: test5.in is above the count of 4",
};

// The commands among the preview's lines, in order.
std::vector<std::string> commands_of(const std::vector<std::string>& preview)
{
    std::vector<std::string> commands;
    for (const std::string& line : preview) {
        if (line.rfind("ren ", 0) == 0) {
            commands.push_back(line);
        }
    }
    return commands;
}

// The renames the stand-in made, as commands, from an strace log of
// renameat2; the move of the new ".info" into place is left out.
std::vector<std::string> renames_in_trace(const fs::path& trace)
{
    std::vector<std::string> commands;
    std::istringstream log(read_file(trace));
    for (std::string line; std::getline(log, line);) {
        // renameat2(AT_FDCWD, "sample.in", AT_FDCWD, ".1.in", RENAME_NOREPLACE) = 0
        std::vector<std::string> quoted;
        for (std::size_t open = line.find('"'); open != std::string::npos;
             open = line.find('"', line.find('"', open + 1) + 1)) {
            quoted.push_back(line.substr(open + 1, line.find('"', open + 1) - open - 1));
        }
        if (line.rfind("renameat2(", 0) == 0 && quoted.size() == 2 && quoted[1] != ".info") {
            commands.push_back("ren " + quoted[0] + " " + quoted[1]);
        }
    }
    return commands;
}

// The preview changes nothing, byte for byte: no ".info", no temporary
// file; its exit status is the run's (1: two files would fail). However the
// option is written.
class PreviewOptions : public PreviewAndVerbose, public testing::WithParamInterface<const char*> {};

TEST_P(PreviewOptions, ChangeNothingAndShowWhatTheRunWouldDo)
{
    const Folder before = folder();
    RunOptions options;
    options.arguments = GetParam();
    const RunResult preview = run("4", options);
    EXPECT_EQ(preview.status, 1) << preview.errors;
    EXPECT_EQ(lines_of(preview.output), preview_of_count_4);
    EXPECT_EQ(preview.errors, "");
    EXPECT_EQ(folder(), before);
}

INSTANTIATE_TEST_SUITE_P(Spellings, PreviewOptions,
                         testing::Values("-n", "--dry-run", "-nv", "-vn"),
                         [](const testing::TestParamInfo<const char*>& param_info) {
                             // -n alone would name a case that -nv's name begins with.
                             const std::string option = param_info.param;
                             return option == "-n" ? std::string("ShortDryRun") : case_name(option);
                         });

// The commands the preview shows are exactly those the run then hands the
// interpreter, in the same order.
TEST_F(PreviewAndVerbose, APreviewShowsTheCommandsTheRunMakes)
{

    // Natively the renames are seen in an strace of the run; under wine, in
    // the files renamed.
    RunOptions traced;
    const fs::path trace = scratch_ / "trace";
    const bool tracing = !on_windows();
    if (tracing &&
        !skip_unless(strace_works(),
                     "strace is not installed or may not trace (Debian package strace)")) {
        return;
    }
    if (tracing) {
        traced.wrapper = under_strace("-e trace=renameat2 -o " + quoted_for_shell(trace.string()));
    }
    const RunResult result = run("4", traced);
    EXPECT_EQ(result.status, 1) << result.errors;
    const std::vector<std::string> commands = commands_of(preview_of_count_4);
    if (tracing) {
        EXPECT_EQ(renames_in_trace(trace), commands);
    }
    // Every command the preview gave no failure for has renamed its file.
    const Folder after = folder();
    for (const std::string& command : commands) {
        const std::string from = command.substr(4, command.find(' ', 4) - 4);
        const std::string to = command.substr(command.find(' ', 4) + 1);
        const bool fails = from == "test2.out" || from == "test3.in";
        EXPECT_EQ(after.count(to) == 1 && after.count(from) == 0, !fails) << command;
    }
    EXPECT_EQ(after.at(".info"), info_text("4"));
}

// Every file's outcome, in the run's order, on standard output, as mv -v
// writes it; the reports on standard error are the same as without -v.
TEST_F(PreviewAndVerbose, AVerboseRunNamesEveryFilesOutcome)
{
    RunOptions options;
    options.arguments = "-v";
    const RunResult result = run("4", options);
    EXPECT_EQ(result.status, 1) << result.errors;
    EXPECT_EQ(lines_of(result.output), (std::vector<std::string>{
                                           "renamed 'sample.in' -> '.1.in'",
                                           "renamed 'sample.out' -> '.1.out'",
                                           "renamed 'test2.in' -> '.2.in'",
                                           "not renamed 'test2.out' -> '.2.out'",
                                           "not renamed 'test3.in' -> '.3.in'",
                                           "renamed 'test3.out' -> '.3.out'",
                                           "already renamed 'test4.in' -> '.4.in'",
                                           "renamed 'test4.out' -> '.4.out'",
                                       }));
    EXPECT_EQ(program_lines(result),
              (std::vector<std::string>{
                  "ren: test2.out was not renamed to .2.out: there is no such file",
                  "ren: test3.in was not renamed to .3.in: the new name is already taken",
                  "ren: 1 of 8 files already had its new name",
                  "ren: test5.in is above the count of 4 and left as it is",
                  "ren: not renamed: 2 of 8 files",
              }));
}

// Where the run would refuse, so does the preview, with the same line and
// status; a finished folder is reported as the run reports it.
// The preview says of .info what the run does with it: written, or left as
// it is where it holds the run's lines already (after a run in which a file
// failed); the run then leaves it the very same file.
TEST_F(RenRun, APreviewSaysWhatTheRunDoesWithTheInfoFile)
{
    write_pairs(3);
    fs::remove(folder_ / "test2.out");
    for (const auto& [held, line] :
         {std::pair<std::string, std::string>{"30\n1000\n", "# would write .info: 3 and 1000"},
          // Its first lines are the run's, but not all it holds.
          std::pair<std::string, std::string>{info_text("3") + "time limit 2s" +
                                                  (on_windows() ? "\r\n" : "\n"),
                                              "# would write .info: 3 and 1000"},
          std::pair<std::string, std::string>{
              info_text("3"), "# would leave .info as it is: it holds 3 and 1000 already"}}) {
        write(".info", held);
        RunOptions options;
        options.arguments = "-n";
        const RunResult preview = run("3", options);
        EXPECT_EQ(preview.status, 1) << preview.errors;
        EXPECT_EQ(lines_of(preview.output).at(0), line);
    }
    struct stat before {};
    ASSERT_EQ(stat((folder_ / ".info").c_str(), &before), 0);
    EXPECT_EQ(run("3").status, 1);
    struct stat after {};
    ASSERT_EQ(stat((folder_ / ".info").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(read_file(folder_ / ".info"), info_text("3"));
}

// The preview of an undo writes its lines in the undo's order: a gap's
// line after the commands before it, not ahead of them.
TEST_F(RenRun, TheLinesOfAnUndosPreviewComeInTheUndosOrder)
{
    Folder converted = converted_folder(4);
    converted.erase(".3.in");
    converted.erase(".3.out");
    write_all(converted);
    const Folder before = folder();
    RunOptions options;
    options.arguments = "--undo -n";
    const RunResult preview = run("", options);
    EXPECT_EQ(preview.status, 0) << preview.errors;
    EXPECT_EQ(lines_of(preview.output),
              (std::vector<std::string>{
                  "ren .1.in sample.in", "ren .1.out sample.out", "ren .2.in test2.in",
                  "ren .2.out test2.out",
                  "# left out: .3.in and test3.in are not here: there is nothing to take back",
                  "# left out: .3.out and test3.out are not here: there is nothing to take back",
                  "ren .4.in test4.in", "ren .4.out test4.out", "# would remove .info"}));
    EXPECT_EQ(folder(), before);
}

TEST_F(RenRun, APreviewRefusesWhereTheRunWould)
{
    write_pairs(2);
    RunOptions options;
    options.arguments = "-n";
    const Folder before = folder();
    const RunResult refused = run("3", options);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(program_lines(refused),
              (std::vector<std::string>{"ren: the count is 3, but the last pair here is "
                                        "test2.in/test2.out; nothing was changed"}));
    EXPECT_EQ(refused.output, "");
    EXPECT_EQ(folder(), before);

    ASSERT_EQ(run("2").status, 0);
    const Folder finished = folder();
    const RunResult again = run("2", options);
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(program_lines(again),
              (std::vector<std::string>{"ren: every file of the 2 pairs already has its new "
                                        "name; nothing was changed"}));
    EXPECT_EQ(folder(), finished);
}

// With -v and both streams in one log, each line stays whole: the outcomes
// of a line of commands are written out before that line's reports (on
// Windows, where a line holds hundreds of commands, before each start of
// the interpreter). 400 pairs, test5.in missing.
TEST_F(RenRun, AVerboseLogOfBothStreamsKeepsEveryLineWhole)
{
    write_pairs(400);
    fs::remove(folder_ / "test5.in");
    RunOptions both;
    both.program = "sh -c " + quoted_for_shell(setting("REN_PROGRAM") + " -v 2>&1");
    const RunResult result = run("400", both);
    EXPECT_EQ(result.status, 1);
    const std::vector<std::string> lines = lines_of(with_lf_line_ends(result.output));
    std::size_t outcomes = 0;
    for (const std::string& line : lines) {
        const bool outcome_line =
            line.rfind("renamed '", 0) == 0 || line.rfind("not renamed '", 0) == 0;
        outcomes += outcome_line ? 1 : 0;
        EXPECT_TRUE(outcome_line || line.rfind("ren: ", 0) == 0 ||
                    line.find("ren: ") == std::string::npos)
            << line;
        EXPECT_EQ(line.find("ren: ", 1), std::string::npos) << "spliced: " << line;
    }
    EXPECT_EQ(outcomes, 800u) << result.output;
}

// Folders in which the preview and the run must agree: the same exit
// status, and where the run refuses before anything changes, the same line.
// The preview itself changes nothing, not even where the run would.
struct AgreeCase {
    const char* title;
    std::function<void(RenRun&)> setup; // after the pairs are written
    bool unprivileged;
    int status;
    const char* refusal; // how the refusal's line starts, or null where the run goes on
};

void PrintTo(const AgreeCase& c, std::ostream* os) { *os << c.title; }

class PreviewAndRun : public RenRun, public testing::WithParamInterface<AgreeCase> {};

TEST_P(PreviewAndRun, Agree)
{
    const AgreeCase& c = GetParam();
    write_pairs(2);
    c.setup(*this);
    RunOptions options;
    options.unprivileged = c.unprivileged;
    if (c.unprivileged) {
        give_folder_to_ordinary_user();
    }
    const Folder before = folder();
    RunOptions preview_options = options;
    preview_options.arguments = "-n";
    const RunResult preview = run("2", preview_options);
    EXPECT_EQ(folder(), before);
    const RunResult result = run("2", options);
    EXPECT_EQ(preview.status, c.status) << preview.errors;
    EXPECT_EQ(result.status, c.status) << result.errors;
    if (c.refusal != nullptr) {
        EXPECT_EQ(preview.output, "");
        EXPECT_EQ(program_lines(preview), program_lines(result));
        ASSERT_EQ(program_lines(result).size(), 1u) << result.errors;
        EXPECT_EQ(program_lines(result)[0].rfind(c.refusal, 0), 0u) << result.errors;
        EXPECT_EQ(folder(), before);
    }
    if (c.status == 0) {
        EXPECT_EQ(folder(), converted_folder(2));
    }
}

constexpr auto read_only_file = fs::perms::owner_read | fs::perms::group_read;
constexpr auto read_only_folder = fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec;

INSTANTIATE_TEST_SUITE_P(
    Folders, PreviewAndRun,
    testing::Values(
        AgreeCase{"a folder named .info",
                  [](RenRun& test) { fs::create_directory(test.folder_ / ".info"); }, false, 2,
                  "ren: could not create the info file .info: "},
        AgreeCase{"a read-only info file",
                  [](RenRun& test) {
                      test.write(".info", "old info");
                      fs::permissions(test.folder_ / ".info", read_only_file);
                  },
                  true, 2, "ren: could not create the info file .info: it is read-only"},
        // It already holds the run's lines, with the platform's line
        // ends: the run leaves it as it is, so neither refuses it.
        AgreeCase{"the run's own lines in a read-only info file",
                  [](RenRun& test) {
                      test.write(".info", info_text("2"));
                      fs::permissions(test.folder_ / ".info", read_only_file);
                  },
                  true, 0, nullptr},
        AgreeCase{"a folder not writable",
                  [](RenRun& test) {
                      // Given to the ordinary user first, then made read-only.
                      test.give_folder_to_ordinary_user();
                      fs::permissions(test.folder_, read_only_folder);
                  },
                  true, 2, "ren: could not create the info file .info: "},
        AgreeCase{"every new name taken",
                  [](RenRun& test) {
                      for (const char* name : {".1.in", ".1.out", ".2.in", ".2.out"}) {
                          test.write(name, "someone else's file");
                      }
                  },
                  false, 2,
                  "ren: no file of the 2 pairs can be renamed: the new names .1.in, .1.out, "
                  ".2.in and 1 more are already taken; nothing was changed"},
        AgreeCase{"a missing file", [](RenRun& test) { fs::remove(test.folder_ / "test2.out"); },
                  false, 1, nullptr},
        AgreeCase{"a fresh folder", [](RenRun&) {}, false, 0, nullptr}),
    ByTitle());

} // namespace
