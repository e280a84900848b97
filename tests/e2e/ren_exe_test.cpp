// End-to-end cases of ren.exe alone, under wine: how the interpreter is
// found and started, joined lines judged file by file, names whatever their
// case, and the program's manifest and version.

#include "harness.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// What the cases under wine need beyond the program: REN_WINDOWS_EXE, its
// Windows path; REN_WINDOWS_HELPERS, the folder of the small programs of
// tests/windows_layer. Empty when the cases do not run under wine.
std::string windows_helper(const std::string& name)
{
    return setting("REN_WINDOWS_HELPERS") + "/" + name + ".exe";
}

// The command that starts the program under wine with COMSPEC as given, or
// without COMSPEC at all.
std::string with_comspec(const std::string* comspec)
{
    return "wine " + quoted_for_shell(windows_helper("with_comspec")) + " " +
           quoted_for_shell(setting("REN_WINDOWS_EXE")) +
           (comspec != nullptr ? " " + quoted_for_shell(*comspec) : std::string());
}

class WindowsRun : public RenRun {
protected:
    void SetUp() override
    {
        if (!on_windows()) {
            GTEST_SKIP() << "these cases are for ren.exe under wine";
        }
        RenRun::SetUp();
        ASSERT_FALSE(setting("REN_WINDOWS_EXE").empty()) << "REN_WINDOWS_EXE is not set";
        ASSERT_TRUE(fs::exists(windows_helper("fake_shell"))) << "REN_WINDOWS_HELPERS is not set";
        log_ = scratch_ / "interpreter.log";
        setenv("REN_FAKE_SHELL_LOG", log_.c_str(), 1);
    }

    // Runs the program in the test folder in the background with arguments,
    // standard input from input and standard error to a file, and sends it
    // SIGINT, which wine makes Ctrl-C, once marker (a path from the test
    // folder) exists, or after 30 seconds; gives back its exit status (-1
    // when the shell around it did not exit) and what it said.
    RunResult interrupted_once_there(const std::string& marker, const fs::path& input,
                                     const std::string& arguments = {}) const
    {
        const fs::path err = scratch_ / "interrupted";
        const std::string command =
            "cd " + quoted_for_shell(folder_.string()) + " && { " + setting("REN_PROGRAM") +
            (arguments.empty() ? "" : " " + arguments) + " < " + quoted_for_shell(input.string()) +
            " 2> " + quoted_for_shell(err.string()) + " & pid=$!; i=0; while [ ! -e " +
            quoted_for_shell(marker) +
            " ] && [ $i -lt 1500 ]; do sleep 0.02; i=$((i+1)); done;"
            " kill -INT $pid; wait $pid; exit $?; }";
        const int raw = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(raw)) << command;
        RunResult result;
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.errors = read_file(err);
        return result;
    }

    fs::path log_; // what a fake interpreter was started with, a line a start
};

// COMSPEC names an interpreter that records how it was started: by its full
// path, with /d (no AutoRun commands), then /c and the joined commands, each
// line within cmd's limit, every command once and in order.
TEST_F(WindowsRun, TheInterpreterIsStartedByItsFullPathWithSlashD)
{
    const int count = 300;
    write_pairs(count);
    const std::string fake = windows_path(windows_helper("fake_shell"));
    RunOptions options;
    options.program = with_comspec(&fake);
    const Folder before = folder();
    const RunResult result = run(std::to_string(count), options);

    // It renames nothing, and the run says so of every file.
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(says(result, "ren: sample.in was not renamed to .1.in: the files do not show "
                             "the rename"))
        << result.errors;
    EXPECT_TRUE(says(result, "not renamed: 600 of 600 files")) << result.errors;
    Folder expected = before;
    expected[".info"] = info_text(std::to_string(count));
    EXPECT_EQ(folder(), expected);

    const std::string start = "\"" + fake + "\" /d /c ";
    const std::vector<std::string> lines = lines_of(read_file(log_));
    ASSERT_GE(lines.size(), 2u) << "300 pairs fit no single line";
    std::vector<std::string> joined;
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 8191u);
        ASSERT_EQ(line.substr(0, start.size()), start) << line;
        joined.push_back(line.substr(start.size()));
    }
    std::vector<std::string> wanted = {"ren sample.in .1.in", "ren sample.out .1.out"};
    for (int k = 2; k <= count; ++k) {
        const std::string n = std::to_string(k);
        wanted.push_back("ren test" + n + ".in ." + n + ".in");
        wanted.push_back("ren test" + n + ".out ." + n + ".out");
    }
    EXPECT_EQ(commands_in(joined), wanted);
}

// COMSPEC written with forward slashes names the interpreter as well as with
// backslashes.
TEST_F(WindowsRun, AComspecWithForwardSlashesIsTaken)
{
    write_pairs(1);
    std::string fake = windows_path(windows_helper("fake_shell"));
    std::replace(fake.begin(), fake.end(), '\\', '/');
    RunOptions options;
    options.program = with_comspec(&fake);
    const RunResult result = run("1", options);
    EXPECT_EQ(result.status, 1) << result.errors;
    const std::vector<std::string> lines = lines_of(read_file(log_));
    ASSERT_EQ(lines.size(), 1u) << "the interpreter COMSPEC names did not run";
    EXPECT_EQ(lines[0].rfind("\"" + fake + "\" /d /c ", 0), 0u) << lines[0];
}

// A cmd.exe or cmd.com in the folder (which may come from someone else's
// archive) never runs: without a usable COMSPEC the system's own interpreter
// does the renames.
struct ComspecCase {
    const char* title;
    const char* comspec; // null: unset
};

void PrintTo(const ComspecCase& c, std::ostream* os) { *os << c.title; }

class WindowsInterpreterInTheFolder : public WindowsRun,
                                      public testing::WithParamInterface<ComspecCase> {};

TEST_P(WindowsInterpreterInTheFolder, NeverRuns)
{
    const ComspecCase& c = GetParam();
    const std::string fake = read_file(windows_helper("fake_shell"));
    write_pairs(3);
    write("cmd.exe", fake);
    write("cmd.com", fake);
    RunOptions options;
    const std::string comspec = c.comspec == nullptr ? "" : c.comspec;
    options.program = with_comspec(c.comspec == nullptr ? nullptr : &comspec);
    const RunResult result = run("3", options);
    EXPECT_EQ(result.status, 0) << result.errors;
    Folder expected = converted_folder(3);
    expected["cmd.exe"] = fake;
    expected["cmd.com"] = fake;
    EXPECT_EQ(folder(), expected);
    EXPECT_FALSE(fs::exists(log_)) << "the folder's program ran: " << read_file(log_);
}

INSTANTIATE_TEST_SUITE_P(
    Comspecs, WindowsInterpreterInTheFolder,
    testing::Values(ComspecCase{"COMSPEC unset", nullptr},
                    ComspecCase{"COMSPEC a bare name", "cmd.exe"},
                    ComspecCase{"COMSPEC a folder", "C:\\windows"},
                    ComspecCase{"COMSPEC a file that is not there",
                                "C:\\windows\\system32\\no-such-shell.exe"},
                    // Drive-relative: cmd.exe in the current folder of drive Z, the test folder.
                    ComspecCase{"COMSPEC drive-relative", "Z:cmd.exe"}),
    ByTitle());

// An interpreter that cannot be started is named with the reason, every file
// of its line is reported, and the exit status tells.
TEST_F(WindowsRun, AnInterpreterThatCannotBeStartedIsNamedWithTheReason)
{
    write_pairs(2);
    write(".info", "old info");
    const fs::path not_a_program = scratch_ / "not-a-program.exe";
    std::ofstream(not_a_program) << "this is text";
    const std::string comspec = windows_path(not_a_program);
    RunOptions options;
    options.program = with_comspec(&comspec);
    const Folder before = folder();
    const RunResult result = run("2", options);
    EXPECT_EQ(result.status, 1);
    const std::vector<std::string> lines = lines_of(result.errors);
    ASSERT_EQ(lines.size(), 6u) << result.errors;
    EXPECT_EQ(lines[0].rfind("ren: could not start the command interpreter " + comspec + ": ", 0),
              0u)
        << lines[0];
    EXPECT_GT(lines[0].size(),
              ("ren: could not start the command interpreter " + comspec + ": ").size())
        << "no reason given: " << lines[0];
    EXPECT_EQ(lines[0].find("%1"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "ren: sample.in was not renamed to .1.in: the command interpreter could "
                        "not be started");
    EXPECT_EQ(lines[4], "ren: test2.out was not renamed to .2.out: the command interpreter "
                        "could not be started");
    EXPECT_EQ(lines[5], "ren: not renamed: 4 of 4 files");
    Folder expected = before;
    expected[".info"] = info_text("2");
    EXPECT_EQ(folder(), expected);
}

// Lines of many commands, with a missing file and a taken new name in the
// first line and in the last: every other file is renamed, and the failures
// are reported in command order, after what the interpreter said.
TEST_F(WindowsRun, EveryLineOfManyIsJudgedFileByFile)
{
    const int count = 300;
    write_pairs(count);
    fs::remove(folder_ / "test20.out");
    write(".21.in", "taken early");
    fs::remove(folder_ / "test290.out");
    write(".291.in", "taken late");
    const RunResult result = run(std::to_string(count));
    EXPECT_EQ(result.status, 1);
    std::vector<std::string> reports;
    for (const std::string& line : lines_of(result.errors)) {
        if (line.rfind("ren: ", 0) == 0) {
            reports.push_back(line);
        }
    }
    EXPECT_EQ(reports,
              (std::vector<std::string>{
                  "ren: test20.out was not renamed to .20.out: there is no such file",
                  "ren: test21.in was not renamed to .21.in: the new name is already taken",
                  "ren: test290.out was not renamed to .290.out: there is no such file",
                  "ren: test291.in was not renamed to .291.in: the new name is already "
                  "taken",
                  "ren: not renamed: 4 of 600 files"}))
        << result.errors;
    // The interpreter's own words for the taken name (in its own wording)
    // come before the program's.
    const std::vector<std::string> all = lines_of(result.errors);
    ASSERT_FALSE(all.empty());
    EXPECT_NE(all.front().rfind("ren: ", 0), 0u) << all.front();
    Folder expected = converted_folder(count);
    expected.erase(".20.out");
    expected.erase(".290.out");
    expected[".21.in"] = "taken early";
    expected["test21.in"] = "input of 21";
    expected[".291.in"] = "taken late";
    expected["test291.in"] = "input of 291";
    EXPECT_EQ(folder(), expected);
}

// Windows names are the same file whatever their case: a "Sample.IN" is
// renamed by "ren sample.in .1.in", and the run counts it as renamed.
TEST_F(WindowsRun, NamesThatDifferOnlyInCaseAreTheSameFile)
{
    write("Sample.IN", "input of 1");
    write("SAMPLE.out", "output of 1");
    const RunResult result = run("1");
    EXPECT_EQ(result.status, 0) << result.errors;
    Folder expected = converted_folder(1);
    EXPECT_EQ(folder(), expected);
}

// Windows reads the manifest (run as the invoker, so no file
// virtualization; the Windows versions it was made for) and the version of
// the program under test, which is unpacked from the zip, and of the built one.
TEST_F(WindowsRun, TheProgramCarriesItsManifestAndVersion)
{
    const std::string version = setting("REN_VERSION");
    ASSERT_FALSE(version.empty()) << "REN_VERSION is not set";
    for (const std::string& program :
         {setting("REN_WINDOWS_EXE"), setting("REN_WINDOWS_BUILT_EXE")}) {
        const fs::path shown = scratch_ / "resources";
        const std::string command = "wine " + quoted_for_shell(windows_helper("show_resources")) +
                                    " " + quoted_for_shell(program) + " > " +
                                    quoted_for_shell(shown.string()) + " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << program << ": " << read_file(shown);
        std::string text;
        for (const std::string& line : lines_of(read_file(shown))) {
            text += line + "\n";
        }
        // Every element of the manifest the build configured that says what
        // Windows must know: the execution level and each supported system.
        std::vector<std::string> wanted;
        const std::string manifest = read_file(setting("REN_WINDOWS_MANIFEST"));
        ASSERT_FALSE(manifest.empty()) << "REN_WINDOWS_MANIFEST is not set or empty";
        for (const char* element : {"<requestedExecutionLevel", "<supportedOS"}) {
            for (std::size_t at = manifest.find(element); at != std::string::npos;
                 at = manifest.find(element, at + 1)) {
                wanted.push_back(manifest.substr(at, manifest.find('>', at) - at + 1));
            }
        }
        EXPECT_GE(wanted.size(), 2u) << manifest;
        for (const std::string& line :
             {"FileVersion: " + version + "\n", "ProductVersion: " + version + "\n",
              std::string("ProductName: ren\n"),
              std::string(
                  "FileDescription: Gives a folder of test cases the judge's numbered names\n"),
              std::string("LegalCopyright: Copyright (c) 2026 the ren authors. MIT License.\n")}) {
            wanted.push_back(line);
        }
        for (const std::string& one : wanted) {
            EXPECT_NE(text.find(one), std::string::npos) << program << " lacks " << one << " in:\n"
                                                         << text;
        }
    }
}

// Ctrl-C (which wine makes of SIGINT) in the middle of a run of many lines:
// the line in hand ends, no other starts, and the last line says how far the
// run got, counting every file that has its new name; every file is under
// exactly one of its names, and the next run finishes the folder. The
// folder is fresh, or half done: its upper half has its new names already.
// Or a file of the line in hand is missing: its line is still written.
struct InterruptedCase {
    const char* title;
    bool half_done;
    bool missing; // test5.in, in the first line
};

void PrintTo(const InterruptedCase& c, std::ostream* os) { *os << c.title; }

class WindowsInterrupted : public WindowsRun,
                           public testing::WithParamInterface<InterruptedCase> {};

TEST_P(WindowsInterrupted, CtrlCEndsTheRunAfterTheLineInHand)
{
    const bool half_done = GetParam().half_done;
    const bool missing = GetParam().missing;
    const int count = half_done ? 3000 : 1500;
    write_pairs(half_done ? count / 2 : count);
    if (half_done) {
        write_all(pairs_with_new_names(count, count / 2 + 1));
    }
    if (missing) {
        fs::remove(folder_ / "test5.in");
    }
    const fs::path in = scratch_ / "count";
    std::ofstream(in) << count;
    // Interrupted once the first file has its new name.
    const RunResult interrupted = interrupted_once_there(".1.in", in);
    ASSERT_NE(interrupted.status, -1);
    EXPECT_EQ(interrupted.status, 130) << interrupted.errors;
    const std::vector<std::string> lines = program_lines(interrupted);
    ASSERT_FALSE(lines.empty());
    const Folder after = folder();
    const std::size_t numbered = files_with_new_names(after);
    const auto files = static_cast<std::size_t>(2 * count);
    EXPECT_LT(numbered, files) << "the run was not interrupted";
    const std::string missing_line =
        "ren: test5.in was not renamed to .5.in: there is no such file";
    const std::string last = "ren: interrupted: " + std::to_string(numbered) + " of " +
                             std::to_string(2 * count) +
                             " files have their new names; running .\\ren.exe again with the "
                             "same count finishes the folder";
    const std::vector<std::string> expected_lines =
        missing ? std::vector<std::string>{missing_line, last} : std::vector<std::string>{last};
    EXPECT_EQ(lines, expected_lines);
    EXPECT_EQ(after.size(), files + 1 - (missing ? 1 : 0));

    const RunResult second = run(std::to_string(count));
    EXPECT_EQ(second.status, missing ? 1 : 0) << second.errors;
    const std::string had = "ren: " + std::to_string(numbered) + " of " +
                            std::to_string(2 * count) + " files already had their new names";
    const std::vector<std::string> expected_second =
        missing ? std::vector<std::string>{missing_line, had,
                                           "ren: not renamed: 1 of " + std::to_string(2 * count) +
                                               " files"}
                : std::vector<std::string>{had};
    EXPECT_EQ(program_lines(second), expected_second);
    Folder expected = converted_folder(count);
    if (missing) {
        expected.erase(".5.in");
    }
    EXPECT_EQ(folder(), expected);
}

INSTANTIATE_TEST_SUITE_P(Folders, WindowsInterrupted,
                         testing::Values(InterruptedCase{"Fresh", false, false},
                                         InterruptedCase{"HalfDone", true, false},
                                         InterruptedCase{"AMissingFileInTheLineInHand", false,
                                                         true}),
                         ByTitle());

// Has another program hold file open, sharing it with no one, for held_ms
// milliseconds, in the background; true once it holds it. The holder marks
// that by a file beside it, FILE.held, which it removes when it lets go.
bool hold_open(const fs::path& file, int held_ms)
{
    const std::string hold = "wine " + quoted_for_shell(windows_helper("hold_file")) + " " +
                             quoted_for_shell(windows_path(file)) + " " + std::to_string(held_ms) +
                             " >/dev/null 2>&1 &";
    if (std::system(hold.c_str()) != 0) {
        return false;
    }
    const fs::path marker = file.string() + ".held";
    for (int i = 0; i < 400 && !fs::exists(marker); ++i) {
        usleep(25000);
    }
    return fs::exists(marker);
}

// A ".info" that another program holds open, sharing it with no one (an
// editor, the indexer, a virus scanner): held for a moment, it is waited for;
// held longer, the run says that it is in use and changes nothing.
class WindowsInfoFileHeldOpen : public WindowsRun, public testing::WithParamInterface<int> {};

TEST_P(WindowsInfoFileHeldOpen, IsWaitedForAMoment)
{
    const int held_ms = GetParam();
    const int status = held_ms < 1000 ? 0 : 2;
    write_pairs(2);
    write(".info", "old info");
    const fs::path marker = folder_ / ".info.held";
    ASSERT_TRUE(hold_open(folder_ / ".info", held_ms)) << "the file was never held";
    Folder before = folder();
    before.erase(".info.held");
    const RunResult result = run("2");
    EXPECT_EQ(result.status, status) << result.errors;
    if (status == 0) {
        EXPECT_EQ(result.errors, "");
    } else {
        EXPECT_EQ(lines_of(result.errors),
                  (std::vector<std::string>{"ren: could not create the info file .info: it "
                                            "is in use by another program; no file was "
                                            "renamed"}));
    }
    // The holder is waited for, so that nothing of the case runs on.
    for (int i = 0; i < 1600 && fs::exists(marker); ++i) {
        usleep(25000);
    }
    EXPECT_EQ(folder(), status == 0 ? converted_folder(2) : before);
}

// Held longer: long enough that the run, started under wine on a machine
// busy with many other cases (seen to take over four seconds), still finds
// the file held.
INSTANTIATE_TEST_SUITE_P(Holds, WindowsInfoFileHeldOpen, testing::Values(300, 20000),
                         [](const testing::TestParamInfo<int>& param_info) {
                             return param_info.param < 1000 ? "ForAMoment" : "ForLonger";
                         });

// An undo whose ".info" another program holds open cannot read it to tell
// whether it holds what a run writes: it leaves it, says that it is in use,
// and exits 1, since the undo did not finish. Held long enough that the
// undo, on a busy machine, still finds it held.
TEST_F(WindowsRun, AnUndoWhoseInfoFileIsHeldOpenSaysSoAndExitsOne)
{
    write_pairs(2);
    ASSERT_EQ(run("2").status, 0);
    const fs::path marker = folder_ / ".info.held";
    ASSERT_TRUE(hold_open(folder_ / ".info", 15000)) << "the file was never held";
    RunOptions options;
    options.arguments = "--undo";
    const RunResult result = run("", options);
    EXPECT_EQ(result.status, 1) << result.errors;
    EXPECT_EQ(program_lines(result),
              (std::vector<std::string>{"ren: could not read the info file .info, and left it "
                                        "as it is: it is in use by another program"}));
    // The holder is waited for, so that nothing of the case runs on.
    for (int i = 0; i < 1600 && fs::exists(marker); ++i) {
        usleep(25000);
    }
    Folder expected = pairs_with_old_names(2);
    expected[".info"] = info_text("2");
    EXPECT_EQ(folder(), expected);
}

// A name of letters beyond the ANSI code page that looks like one of the
// run's (full-width ".1.in") is no name of the run: read through the code
// page it would pass for the new name, and the sample input would be
// reported as not renamed.
TEST_F(WindowsRun, NamesBeyondTheCodePageAreNotTheRuns)
{
    write_pairs(1);
    const std::string full_width = "\xef\xbc\x8e\xef\xbc\x91\xef\xbc\x8e\xef\xbd\x89\xef\xbd\x8e";
    write(full_width, "look-alike");
    const RunResult result = run("1");
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    Folder expected = converted_folder(1);
    expected[full_width] = "look-alike";
    EXPECT_EQ(folder(), expected);
}

// A folder argument of letters outside the ANSI code page names the folder
// meant, never its look-alike in the code page: with τεστ and test side by
// side, τεστ is worked in. Where the system's UTF-16 arguments cannot be
// had (shell32 kept from loading), it is refused, and nothing changes.
TEST_F(WindowsRun, AFolderArgumentOutsideTheCodePageNamesTheFolderMeant)
{
    const std::string greek = "\xcf\x84\xce\xb5\xcf\x83\xcf\x84";
    for (const std::string& name : {greek, std::string("test")}) {
        fs::create_directory(scratch_ / name);
        folder_ = scratch_ / name;
        write_pairs(2);
    }
    const Folder fresh = listing(scratch_ / "test");
    RunOptions options;
    options.start_in = scratch_;
    options.arguments = quoted_for_shell(greek);
    const RunResult result = run("2", options);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(listing(scratch_ / greek), converted_folder(2));
    EXPECT_EQ(listing(scratch_ / "test"), fresh);

    fs::remove_all(scratch_ / greek);
    fs::create_directory(scratch_ / greek);
    folder_ = scratch_ / greek;
    write_pairs(2);
    options.program = "env WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe,shell32=d " +
                      setting("REN_PROGRAM");
    const RunResult refused = run("2", options);
    EXPECT_EQ(refused.status, 2) << refused.errors;
    EXPECT_NE(refused.errors.find("is not a folder to work in (its name holds letters outside"),
              std::string::npos)
        << refused.errors;
    EXPECT_EQ(listing(scratch_ / greek), fresh);
    EXPECT_EQ(listing(scratch_ / "test"), fresh);
}

// A network folder whose path holds a % is refused as the folder argument,
// before anything changes: cmd would read 100% done as a variable on the
// line that names the folder. Wine shows \\SERVER\SHARE as a link under the
// prefix's dosdevices/unc.
TEST_F(WindowsRun, ANetworkFolderWithAPercentIsRefusedAsTheArgument)
{
    const std::string prefix = setting("WINEPREFIX");
    ASSERT_FALSE(prefix.empty()) << "WINEPREFIX is not set";
    const std::string server = "ren-" + scratch_.filename().string();
    const fs::path servers = fs::path(prefix) / "dosdevices" / "unc";
    fs::create_directories(servers / server);
    fs::create_directory_symlink(scratch_, servers / server / "share");
    folder_ = scratch_ / "100% done";
    fs::create_directory(folder_);
    write_pairs(1);
    const Folder before = folder();
    RunOptions options;
    options.arguments = quoted_for_shell("\\\\" + server + "\\share\\100% done");
    const RunResult result = run("1", options);
    fs::remove(servers / server / "share");
    fs::remove(servers / server);
    EXPECT_EQ(result.status, 2) << result.errors;
    EXPECT_NE(result.errors.find("the folder's path holds a %"), std::string::npos)
        << result.errors;
    EXPECT_EQ(folder(), before);
}

// The cases at a console of their own, a pseudo-terminal: each runs alone.
class WindowsConsoleRun : public WindowsRun {};

// Alone on its console (double-clicked; under wine, started at a terminal),
// the program that has something to say waits for Enter before its window
// closes: a refusal, made before the prompt, is something to say.
TEST_F(WindowsConsoleRun, ARefusalAloneOnItsConsoleWaitsForEnter)
{
    write("notes.txt", "notes");
    const Folder before = folder();
    const TerminalRun watched =
        run_at_terminal(folder_, setting("REN_PROGRAM"),
                        {Keystrokes{"Press Enter to close this window.", "\r", 500}});
    EXPECT_EQ(watched.status, 2) << watched.screen;
    EXPECT_NE(watched.screen.find("ren: this folder holds no test files"), std::string::npos)
        << watched.screen;
    EXPECT_NE(watched.screen.find("Press Enter to close this window."), std::string::npos)
        << watched.screen;
    EXPECT_EQ(folder(), before);
}

// A folder dropped onto ren.exe whose subfolder holds the run: the line
// tells the person who dropped it to drop the subfolder, named by its full
// path, not to type a command with a count.
TEST_F(WindowsConsoleRun, AFolderDroppedAboveItsTestsSaysToDropTheSubfolder)
{
    write_folder(folder_ / "F" / "tests", pairs_with_old_names(2));
    const Folder before = listing(folder_ / "F" / "tests");
    const TerminalRun watched = run_at_terminal(
        scratch_, setting("REN_PROGRAM") + " " + quoted_for_shell(windows_path(folder_ / "F")),
        {Keystrokes{"Press Enter to close this window.", "\r", 500}});
    EXPECT_EQ(watched.status, 2) << watched.screen;
    // The console's lines are 80 characters wide: a long line goes on on
    // the next.
    std::string screen = watched.screen;
    screen.erase(
        std::remove_if(screen.begin(), screen.end(), [](char c) { return c == '\r' || c == '\n'; }),
        screen.end());
    EXPECT_NE(screen.find("; its subfolder " + windows_path(folder_ / "F" / "tests") +
                          " holds test files: drop it onto ren.exe instead; nothing was changed"),
              std::string::npos)
        << watched.screen;
    EXPECT_EQ(screen.find("echo 12"), std::string::npos) << watched.screen;
    EXPECT_EQ(listing(folder_ / "F" / "tests"), before);
}

// Several folders dropped onto ren.exe in Explorer: each is asked for its
// count in turn, by its full path, and the window waits for Enter at the
// end, since the closing line for all of them was said.
TEST_F(WindowsConsoleRun, SeveralFoldersDroppedAreAskedForInTurn)
{
    write_folder(folder_ / "a", pairs_with_old_names(2));
    write_folder(folder_ / "b", pairs_with_old_names(3));
    const std::string a = windows_path(folder_ / "a");
    const std::string b = windows_path(folder_ / "b");
    const TerminalRun watched = run_at_terminal(
        scratch_, setting("REN_PROGRAM") + " " + quoted_for_shell(a) + " " + quoted_for_shell(b),
        // The console's lines are 80 characters wide: a prompt that names a
        // long path goes on on the next line.
        {Keystrokes{"2]:", "\r", 500}, Keystrokes{"3]:", "\r", 500},
         Keystrokes{"Press Enter to close this window.", "\r", 500}});
    EXPECT_EQ(watched.status, 0) << watched.screen;
    for (const std::string shown : {"Test count for Z:", "ren: 2 folders: 2 done (Z:"}) {
        EXPECT_NE(watched.screen.find(shown), std::string::npos) << watched.screen;
    }
    EXPECT_EQ(listing(folder_ / "a"), converted_folder(2));
    EXPECT_EQ(listing(folder_ / "b"), converted_folder(3));
}

// Folders in other layouts dropped onto ren.exe, where no option can be
// given: each prompt names the one way its folder's old names are spelt
// and offers its count, and Enter alone converts every folder.
TEST_F(WindowsConsoleRun, FoldersOfOtherLayoutsDroppedAreConvertedWithEnterAlone)
{
    const Folder polygon = pairs_named(
        3, [](int pair, bool answer) { return "0" + std::to_string(pair) + (answer ? ".a" : ""); });
    const Folder numbered = pairs_named(
        3, [](int pair, bool answer) { return std::to_string(pair) + (answer ? ".ans" : ".in"); });
    const Folder padded = padded_pairs(3);
    const auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1000)); };
    std::string dropped;
    for (const auto& [name, files] :
         {std::pair<const char*, Folder>{"a", polygon}, {"b", numbered}, {"c", padded}}) {
        write_folder(folder_ / name, files);
        dropped += " " + quoted_for_shell(windows_path(folder_ / name));
    }
    const TerminalRun watched =
        run_at_terminal(scratch_, setting("REN_PROGRAM") + dropped,
                        // The console's lines are 80 characters wide: a prompt that names a
                        // long path goes on on the next line, so only its start is waited
                        // for, and Enter typed once the rest has had time to show.
                        {Keystrokes{"Test count for", "\r", 500, settle},
                         Keystrokes{"Test count for", "\r", 500, settle},
                         Keystrokes{"Test count for", "\r", 500, settle},
                         Keystrokes{"Press Enter to close this window.", "\r", 500}});
    EXPECT_EQ(watched.status, 0) << watched.screen;
    // The screen as a person reads it, rebuilt from what wine's console
    // wrote, its rows joined: a long line goes on on the next row.
    std::string screen;
    for (const std::string& row : screen_after(watched.screen).rows) {
        screen += row;
    }
    for (const std::string shown :
         {"[3] (01, 01.a, ...):", "[3] (1.in, 1.ans, ...):",
          "[3] (names with leading zeros: test02.in ...):", "ren: 3 folders: 3 done"}) {
        EXPECT_NE(screen.find(shown), std::string::npos) << shown << " in " << watched.screen;
    }
    for (const char* name : {"a", "b", "c"}) {
        EXPECT_EQ(listing(folder_ / name), converted_folder(3)) << name;
    }
}

// Ctrl-C in the third folder of a contest: the line in hand ends, no other
// starts there, the folders after it are not begun, and the same call again
// finishes the contest.
TEST_F(WindowsRun, AContestInterruptedInItsThirdFolderIsFinishedByTheNext)
{
    std::string folders;
    for (int task = 1; task <= 6; ++task) {
        write_folder(folder_ / ("c" + std::to_string(task)),
                     pairs_with_old_names(task == 3 ? 1500 : 2));
        folders += " c" + std::to_string(task);
    }
    // Interrupted once the third folder's first file has its new name.
    const RunResult interrupted =
        interrupted_once_there("c3/.1.in", "/dev/null", "--auto" + folders);
    ASSERT_NE(interrupted.status, -1);
    EXPECT_EQ(interrupted.status, 130) << interrupted.errors;
    const std::size_t numbered = files_with_new_names(listing(folder_ / "c3"));
    EXPECT_LT(numbered, 3000u) << "the run was not interrupted";
    EXPECT_EQ(program_lines(interrupted),
              (std::vector<std::string>{
                  "ren: c3: interrupted: " + std::to_string(numbered) +
                      " of 3000 files have their new names; running .\\ren.exe again with the "
                      "same count finishes the folder",
                  "ren: 6 folders: 2 done (c1 and c2), 1 interrupted (c3), 3 not begun (c4, c5 "
                  "and c6)"}));
    EXPECT_EQ(listing(folder_ / "c4"), pairs_with_old_names(2));
    RunOptions options;
    options.arguments = "--auto" + folders;
    const RunResult finished = run("", options);
    EXPECT_EQ(finished.status, 0) << finished.errors;
    for (int task = 1; task <= 6; ++task) {
        EXPECT_EQ(listing(folder_ / ("c" + std::to_string(task))),
                  converted_folder(task == 3 ? 1500 : 2))
            << task;
    }
}

// Ctrl-C while the second folder's only line of commands runs: that line
// ends, so the folder's files are all done, but its run was interrupted and
// says so; the third is not begun, and the whole ends with Ctrl-C's status.
TEST_F(WindowsRun, CtrlCDuringASecondFoldersOnlyLineEndsTheContestWithItsStatus)
{
    // 120 pairs make one line of commands.
    write_folder(folder_ / "c1", pairs_with_old_names(2));
    write_folder(folder_ / "c2", pairs_with_old_names(120));
    write_folder(folder_ / "c3", pairs_with_old_names(2));
    // Interrupted once the second folder's first file has its new name.
    const RunResult interrupted =
        interrupted_once_there("c2/.1.in", "/dev/null", "--auto c1 c2 c3");
    ASSERT_NE(interrupted.status, -1);
    EXPECT_EQ(interrupted.status, 130) << interrupted.errors;
    EXPECT_EQ(program_lines(interrupted),
              (std::vector<std::string>{
                  "ren: c2: interrupted: 240 of 240 files have their new names; the folder is done",
                  "ren: 3 folders: 1 done (c1), 1 interrupted (c2), 1 not begun (c3)"}));
    EXPECT_EQ(listing(folder_ / "c2"), converted_folder(120));
    EXPECT_EQ(listing(folder_ / "c3"), pairs_with_old_names(2));
}

// At a console, what cmd itself says of a line reaches the screen, before
// the program's own line for the file: sample.in's new name is taken.
TEST_F(WindowsConsoleRun, AtAConsoleTheInterpretersOwnWordsAreShown)
{
    write("sample.in", "input of 1");
    write(".1.in", "someone else's file");
    write("sample.out", "output of 1");
    const TerminalRun watched =
        run_at_terminal(folder_, setting("REN_PROGRAM"),
                        {Keystrokes{"Test count [1]:", "\r", 500},
                         Keystrokes{"Press Enter to close this window.", "\r", 500}});
    EXPECT_EQ(watched.status, 1) << watched.screen;
    const std::size_t own = watched.screen.find("File already exists");
    EXPECT_NE(own, std::string::npos) << watched.screen;
    EXPECT_LT(own, watched.screen.find("ren: sample.in was not renamed")) << watched.screen;
}

// Started in its folder written as \\?\Z:\..., the program renames there.
// (Network folders, which cmd cannot work in, wine cannot show: the lines
// for them are a unit table.)
TEST_F(WindowsRun, AFolderWrittenWithTheLongPathPrefixIsRenamedInPlace)
{
    write_pairs(2);
    RunOptions options;
    options.program = "wine " + quoted_for_shell(windows_helper("start_in")) + " " +
                      quoted_for_shell("\\\\?\\" + windows_path(folder_)) + " " +
                      quoted_for_shell(setting("REN_WINDOWS_EXE"));
    const RunResult result = run("2", options);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(folder(), converted_folder(2));
}

// A folder on a drive is inherited by the interpreter as it is and never
// named on its line, whatever its name: letters beyond ASCII, or a % that
// cmd would read as a variable on a line.
class WindowsFolderNames : public WindowsRun, public testing::WithParamInterface<const char*> {};

TEST_P(WindowsFolderNames, AreRenamedIn)
{
    folder_ = scratch_ / GetParam();
    fs::create_directory(folder_);
    write_pairs(2);
    const RunResult result = run("2");
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(folder(), converted_folder(2));
}

INSTANTIATE_TEST_SUITE_P(Folders, WindowsFolderNames,
                         testing::Values("t\xc3\xa9sts", "100% done", "%PATH%"),
                         [](const testing::TestParamInfo<const char*>& param_info) {
                             return param_info.index == 0   ? std::string("LettersBeyondAscii")
                                    : param_info.index == 1 ? std::string("APercent")
                                                            : std::string("AVariable");
                         });

// cmd's REN names a file by a path of at most 259 characters. A folder so
// deep that a name of the run would pass that is refused before anything
// changes, with the lengths and what to do; one just within it is renamed.
// The longest old name decides: test12.out of 12 pairs, and sample.out, not
// test9.out, of 9.
struct DeepCase {
    int pairs;
    const char* longest;
};

void PrintTo(const DeepCase& c, std::ostream* os) { *os << c.pairs << " pairs"; }

class WindowsDeepFolders : public WindowsRun, public testing::WithParamInterface<DeepCase> {};

TEST_P(WindowsDeepFolders, AreRefusedBeforeAnythingChanges)
{
    const DeepCase& c = GetParam();
    const std::string count = std::to_string(c.pairs);
    // Z:\ and the path here, a separator, the longest name: 259 characters.
    const std::size_t deepest = 259 - 1 - std::string(c.longest).size();
    const std::size_t here = windows_path(scratch_).size() + 1;
    folder_ = scratch_ / std::string(deepest - here, 'd');
    fs::create_directories(folder_);
    ASSERT_EQ(windows_path(folder_).size(), deepest);
    write_pairs(c.pairs);
    const RunResult within = run(count);
    EXPECT_EQ(within.status, 0) << within.errors;
    EXPECT_EQ(folder(), converted_folder(c.pairs));

    const fs::path deeper = scratch_ / (std::string(deepest - here, 'd') + "e");
    fs::create_directories(deeper);
    folder_ = deeper;
    write_pairs(c.pairs);
    const Folder before = folder();
    const RunResult refused = run(count);
    EXPECT_EQ(refused.status, 2) << refused.errors;
    EXPECT_EQ(program_lines(refused),
              (std::vector<std::string>{
                  "ren: the folder's path is " + std::to_string(deepest + 1) +
                  " characters long, so the path of " + c.longest +
                  " has 260 characters, and the command interpreter takes paths of at most 259; "
                  "move the folder higher up, nearer the root of its drive: " +
                  windows_path(deeper) + "; nothing was changed"}));
    EXPECT_EQ(folder(), before);
}

INSTANTIATE_TEST_SUITE_P(Counts, WindowsDeepFolders,
                         testing::Values(DeepCase{12, "test12.out"}, DeepCase{9, "sample.out"}),
                         [](const testing::TestParamInfo<DeepCase>& param_info) {
                             return "Pairs" + std::to_string(param_info.param.pairs);
                         });

// Every line that shows how to start the program names it as it must be
// typed in cmd and PowerShell: .\ and the program's own file name.
TEST_F(WindowsRun, LinesThatShowHowToStartItNameItAsTyped)
{
    // REN_WINDOWS_EXE is Z:\..., the file here.
    std::string exe = setting("REN_WINDOWS_EXE").substr(2);
    std::replace(exe.begin(), exe.end(), '\\', '/');
    const fs::path copy = scratch_ / "renumber.exe";
    fs::copy_file(exe, copy);
    RunOptions options;
    options.program = "wine " + quoted_for_shell(copy.string());
    options.arguments = "--help";
    const RunResult help = run("", options);
    EXPECT_EQ(help.status, 0) << help.errors;
    const std::vector<std::string> usage = lines_of(help.output);
    ASSERT_FALSE(usage.empty());
    EXPECT_EQ(
        usage[0],
        "Usage: .\\renumber.exe [-n] [-v] [--zeros] [--from LAYOUT] [--] [FOLDER...] < COUNT...");
    EXPECT_NE(std::find(usage.begin(), usage.end(), "  echo 12 | .\\renumber.exe"), usage.end());

    options.arguments = "a -x";
    const RunResult refused = run("", options);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(lines_of(refused.errors),
              (std::vector<std::string>{
                  "ren: unexpected argument '-x': ren takes the options -n, -v, -u, -a, --check, "
                  "--zeros and --from LAYOUT, or -h, "
                  "--help or --version alone, and the folders to work in, and reads the count "
                  "from standard input, as in: echo 12 | .\\renumber.exe",
                  "Try '.\\renumber.exe --help' for more information."}));
}

// The new ".info" is flushed to the disk before it takes the name: under
// wine the program's fsync of its temporary file comes before the rename of
// that file onto ".info", which the wine server makes.
TEST_F(WindowsRun, TheNewInfoFileIsOnTheDiskBeforeItTakesTheName)
{
    if (!skip_unless(strace_works(), "strace is not installed or may not trace (Debian package "
                                     "strace)")) {
        return;
    }
    write_pairs(1);
    write(".info", "old info");
    std::ofstream(scratch_ / "count") << 1;
    const fs::path server_log = scratch_ / "server.log";
    const fs::path client_log = scratch_ / "client.log";
    // The wine server of this prefix (the one working in this temporary
    // folder), traced for the length of the run.
    const std::string command =
        "pid=; for p in $(pgrep wineserver); do tr '\\0' '\\n' < /proc/$p/environ |"
        " grep -qx \"WINEPREFIX=$WINEPREFIX\" &&"
        " case $(readlink /proc/$p/cwd) in \"$TMPDIR\"/*) pid=$p ;; esac; done;"
        " [ -n \"$pid\" ] || exit 3; "
        "strace -qq -ttt -e trace=rename,renameat,renameat2 -p $pid -o " +
        quoted_for_shell(server_log.string()) + " & tracer=$!; sleep 0.5; cd " +
        quoted_for_shell(folder_.string()) + " && " +
        under_strace("-f -ttt -y -e trace=fsync,fdatasync -o " +
                     quoted_for_shell(client_log.string())) +
        " " + setting("REN_PROGRAM") + " < " + quoted_for_shell((scratch_ / "count").string()) +
        " > /dev/null 2>&1; status=$?; sleep 0.2; kill $tracer; wait $tracer; exit $status";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(folder(), converted_folder(1));

    // 1363  1797785315.393744 fsync(13</tmp/.../.info.980100.tmp>) = 0
    double flushed = 0;
    std::string temporary;
    for (const std::string& line : lines_of(read_file(client_log))) {
        const std::size_t at = line.find("fsync(");
        const std::size_t name = line.find("/.info.");
        if (at != std::string::npos && name != std::string::npos &&
            line.find(") = 0") != std::string::npos) {
            flushed = std::stod(line.substr(line.find(' ') + 1));
            temporary = line.substr(name + 1, line.find('>', name) - name - 1);
        }
    }
    ASSERT_FALSE(temporary.empty()) << "no fsync of the new file:\n" << read_file(client_log);
    // 1797785315.395607 rename(".../.info.980100.tmp", ".../.info") = 0
    double renamed = 0;
    for (const std::string& line : lines_of(read_file(server_log))) {
        if (line.find("/" + temporary + "\", ") != std::string::npos &&
            line.find("/.info\") = 0") != std::string::npos) {
            renamed = std::stod(line);
        }
    }
    ASSERT_GT(renamed, 0) << "no rename of " << temporary << " onto .info:\n"
                          << read_file(server_log);
    EXPECT_LT(flushed, renamed);
}

// The screen of wine's console without its escape sequences (the cursor
// shown and hidden, the line cleared), as the text a person reads.
std::string without_escapes(const std::string& screen)
{
    return std::regex_replace(screen, std::regex("\x1b\\[[0-9;?]*[A-Za-z]"), "");
}

// At a console (wine's, on a pseudo-terminal), a run that lasts over a
// second shows how far it is on the console of standard error, standard
// output being a file, and takes the line off before each line that cmd
// may write to and before each of its own lines. cmd says something in
// every line after the first few (a new name taken in every hundred pairs
// from pair 600 on), so the progress line is shown before some of them
// however fast the lines run. The screen is taken as the console leaves it,
// however the console draws it: no row holds what is left of the progress
// line, and cmd's words stand alone on their rows. What is typed waits a
// moment after its text shows, until the console reads.
TEST_F(WindowsConsoleRun, ALongRunAtAConsoleShowsHowFarItIs)
{
    const int count = 2000;
    write_pairs(count);
    fs::remove(folder_ / "test300.out");
    std::size_t taken = 0;
    for (int k = 600; k <= count; k += 100, ++taken) {
        write("." + std::to_string(k) + ".in", "taken");
    }
    const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1500)); };
    const TerminalRun run = run_at_terminal(
        folder_,
        setting("REN_PROGRAM") + " > " + quoted_for_shell((scratch_ / "output.txt").string()),
        {Keystrokes{"Test count:", std::to_string(count) + "\r", 0, pause},
         Keystrokes{"Press Enter to close this window.", "\r", 0, pause}});
    EXPECT_EQ(run.status, 1) << run.screen;
    const std::size_t progress = run.screen.find("renaming: ");
    ASSERT_NE(progress, std::string::npos) << run.screen;
    EXPECT_NE(run.screen.find(" of 4000 files", progress), std::string::npos) << run.screen;
    EXPECT_LT(progress, run.screen.rfind("File already exists.")) << run.screen;
    const Screen shown = screen_after(run.screen);
    std::vector<std::string> left_shown;
    std::size_t cmd_words = 0;
    for (const std::string& row : shown.rows) {
        if (row.find("renaming: ") != std::string::npos ||
            (row.find("File already exists.") != std::string::npos &&
             row != "File already exists.")) {
            left_shown.push_back(row);
        }
        cmd_words += row == "File already exists." ? 1 : 0;
    }
    EXPECT_EQ(left_shown, std::vector<std::string>{}) << run.screen;
    EXPECT_EQ(cmd_words, taken) << run.screen;
    EXPECT_NE(std::find(shown.rows.begin(), shown.rows.end(),
                        "ren: not renamed: " + std::to_string(taken + 1) + " of 4000 files"),
              shown.rows.end())
        << run.screen;
    EXPECT_EQ(folder().count(".2000.out"), 1u);
}

// The screen without its escape sequences and line ends: wine's console
// breaks long lines at its width, so the words are looked for as a person
// reads them, run together.
std::string as_read(const std::string& screen)
{
    std::string text;
    for (const char c : without_escapes(screen)) {
        if (c != '\r' && c != '\n') {
            text += c;
        }
    }
    return text;
}

// At a console, as natively at a terminal: with pair 5's input missing,
// no count is offered and one line says why; "abc", "0" and 31
// are each said and asked for again; then 30 runs.
TEST_F(WindowsConsoleRun, AtAConsoleNoCountIsOfferedAndATypoIsAskedAgain)
{
    write_pairs(30);
    fs::remove(folder_ / "test5.in");
    const Folder before = folder();
    const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1500)); };
    const TerminalRun run = run_at_terminal(
        folder_, setting("REN_PROGRAM"),
        {Keystrokes{"Test count:", "abc\r", 0, pause}, Keystrokes{"Test count:", "0\r", 0, pause},
         Keystrokes{"Test count:", "31\r", 0, pause}, Keystrokes{"Test count:", "30\r", 0, pause},
         Keystrokes{"Press Enter to close this window.", "\r", 0, pause}});
    EXPECT_EQ(run.status, 1) << run.screen;
    const std::string shown = as_read(run.screen);
    std::size_t at = 0;
    const std::vector<std::string> in_order = {
        "ren: no count is offered: pair 5 is not whole (test5.in is not here), and the folder "
        "holds pairs up to 30",
        "Test count:",
        "but read \"abc\", which is not a number",
        "Test count:",
        "but read \"0\", which is zero",
        "Test count:",
        "ren: the count is 31, but the last pair here is test30.in/test30.out",
        "Test count:",
        "ren: test5.in was not renamed to .5.in: there is no such file"};
    for (const std::string& words : in_order) {
        const std::size_t found = shown.find(words, at);
        ASSERT_NE(found, std::string::npos) << words << " in " << shown;
        at = found + words.size();
    }
    EXPECT_EQ(folder(), converted_except(30, before, {}, {".5.in"}));
}

// At a console, Ctrl-C at the prompt ends the run with Ctrl-C's status, as
// it does natively: nothing has been changed yet, and nothing is.
TEST_F(WindowsConsoleRun, CtrlCAtThePromptEndsTheRunWithItsStatus)
{
    write_pairs(2);
    const Folder before = folder();
    // As a person types: a while after the prompt shows.
    const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1000)); };
    const TerminalRun run = run_at_terminal(folder_, setting("REN_PROGRAM"),
                                            {Keystrokes{"Test count [2]:", "\x03", 0, pause}});
    EXPECT_EQ(run.status, 130) << run.screen;
    EXPECT_EQ(folder(), before);
}

// At a console, Enter takes the count offered: every pair from 1 to 12 is
// whole, and nothing lies above.
TEST_F(WindowsConsoleRun, AtAConsoleEnterTakesTheCountOffered)
{
    write_pairs(12);
    const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1500)); };
    const TerminalRun run = run_at_terminal(folder_, setting("REN_PROGRAM"),
                                            {Keystrokes{"Test count [12]:", "\r", 0, pause}});
    EXPECT_EQ(run.status, 0) << run.screen;
    EXPECT_EQ(folder(), converted_folder(12));
}

} // namespace
