// The renaming run against interpreters kept in memory: the commands and
// their order, joined lines, and how each file is judged and reported.

#include "memory_folder.hpp"
#include "platform/rename_command.hpp"
#include "renames.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// A C stream that keeps what is written to it, as the run's reports.
struct Reports {
    Reports() { file = open_memstream(&data, &size); }
    ~Reports()
    {
        std::fclose(file);
        std::free(data);
    }
    Reports(const Reports&) = delete;
    Reports& operator=(const Reports&) = delete;

    std::string str()
    {
        std::fflush(file);
        return std::string(data, size);
    }

    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* file;
};

// An exact command interpreter that records the commands it is given and
// answers with a status the test chooses.
struct RecordingInterpreter {
    std::vector<std::string> commands;
    std::set<std::string> failing; // commands that fail with the system's EIO

    Interpreter interpreter()
    {
        Interpreter interpreter;
        interpreter.run = [this](const char* command) {
            commands.emplace_back(command);
            return failing.count(command) != 0
                       ? LineResult{true, 1, Failure::system_error, EIO, {}, {}}
                       : LineResult{};
        };
        // It keeps no folder: no name is there.
        interpreter.look_up = [](const char*) { return ENOENT; };
        return interpreter;
    }
};

std::vector<std::string> commands_for(int count)
{
    RecordingInterpreter recorder;
    Reports errors;
    const Tally tally = run_renames(plan_run(count, listing_of(old_names(count))),
                                    recorder.interpreter(), RunStreams{errors.file});
    EXPECT_EQ(tally.not_renamed, 0);
    EXPECT_EQ(tally.already_renamed, 0);
    EXPECT_EQ(tally.files, static_cast<std::int64_t>(recorder.commands.size()));
    EXPECT_EQ(tally.renamed, tally.files);
    EXPECT_EQ(errors.str(), "");
    return recorder.commands;
}

TEST(RenameCommands, ThreePairsGiveSixCommandsInOrder)
{
    EXPECT_EQ(commands_for(3), (std::vector<std::string>{
                                   "ren sample.in .1.in",
                                   "ren sample.out .1.out",
                                   "ren test2.in .2.in",
                                   "ren test2.out .2.out",
                                   "ren test3.in .3.in",
                                   "ren test3.out .3.out",
                               }));
}

TEST(RenameCommands, CountsBelowTwoRenameOnlyTheSamplePair)
{
    const std::vector<std::string> sample_only{"ren sample.in .1.in", "ren sample.out .1.out"};
    for (const int count : {1, 0, -5, INT_MIN}) {
        EXPECT_EQ(commands_for(count), sample_only) << "count " << count;
    }
}

TEST(RenameCommands, TwelvePairsEndWithPairTwelveWithoutLeadingZeros)
{
    const std::vector<std::string> commands = commands_for(12);
    ASSERT_EQ(commands.size(), 24u);
    EXPECT_EQ(commands[18], "ren test10.in .10.in");
    EXPECT_EQ(commands[22], "ren test12.in .12.in");
    EXPECT_EQ(commands[23], "ren test12.out .12.out");
}

// The progress line of a run at a terminal, on the stream the failures go
// to: shown only once the run has lasted a second, counting the files done
// before the file in hand, written out at once, and cleared before a
// failure's line. The first rename takes 1.1 seconds.
TEST(ProgressLine, ShowsTheFilesDoneOnceTheRunHasLastedASecondAndClearsForAFailure)
{
    Reports screen;
    RecordingInterpreter recorder;
    recorder.failing = {"ren test2.in .2.in"};
    Interpreter slow = recorder.interpreter();
    const auto run = slow.run;
    std::size_t shown_before_third = 0;
    slow.run = [&](const char* command) {
        if (recorder.commands.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        }
        if (recorder.commands.size() == 2) {
            // What the stream had written out by then, without asking it to.
            shown_before_third = screen.size;
        }
        return run(command);
    };
    const Tally tally = run_renames(plan_run(2, listing_of(old_names(2))), slow,
                                    RunStreams{screen.file, nullptr, screen.file});
    EXPECT_EQ(tally.not_renamed, 1);
    const std::string line = "renaming: 1 of 4 files";
    EXPECT_EQ(screen.str(), "\r" + line + "\r" + std::string(line.size(), ' ') +
                                "\rren: test2.in was not renamed to .2.in: " + std::strerror(EIO) +
                                "\n");
    EXPECT_EQ(shown_before_third, 1 + line.size()) << "the line is written out as it is made";
}

TEST(ProgressLine, IsNeverShownInARunOfLessThanASecond)
{
    Reports screen;
    RecordingInterpreter recorder;
    const Tally tally = run_renames(plan_run(2, listing_of(old_names(2))), recorder.interpreter(),
                                    RunStreams{screen.file, nullptr, screen.file});
    EXPECT_EQ(tally.renamed, 4);
    EXPECT_EQ(screen.str(), "");
}

// Joined lines go to an interpreter that writes to the terminal itself, as
// cmd does ("File already exists."): the progress line is off the screen
// whenever a line starts, and nothing of it is left once the run has ended,
// among the interpreter's words, a failure's line and the last line. The
// first line takes 1.1 seconds, so that the progress line is shown after it,
// and every line after it 0.3 seconds, so that it is shown again each time.
TEST(ProgressLine, IsOffTheScreenWheneverTheInterpreterMayWriteToIt)
{
    Reports terminal;
    MemoryFolder folder;
    folder.add(old_names(6));
    folder.remove("test4.out");
    folder.line_limit = 60;
    std::size_t shown_before_a_line = 0;
    std::size_t written_up_to = 0;
    folder.before_line = [&](MemoryFolder&, std::size_t line, std::string_view) {
        std::this_thread::sleep_for(std::chrono::milliseconds(line == 0 ? 1100 : 300));
        const std::string screen = terminal.str();
        if (screen.find("renaming: ", written_up_to) != std::string::npos) {
            ++shown_before_a_line;
        }
        const Screen shown = screen_after(screen, 1000);
        EXPECT_EQ(shown.rows[shown.cursor_row], "") << "at line " << line << ": " << screen;
        std::fputs("File already exists.\r\n", terminal.file);
        written_up_to = terminal.str().size();
    };
    const Interpreter in_memory = folder.interpreter();
    const Tally tally = run_renames(plan_run(6, read_listing(in_memory)), in_memory,
                                    RunStreams{terminal.file, nullptr, terminal.file});
    EXPECT_EQ(tally.not_renamed, 1);
    ASSERT_GE(folder.lines.size(), 3u);
    EXPECT_GE(shown_before_a_line, folder.lines.size() - 1) << terminal.str();
    const Screen shown = screen_after(terminal.str(), 1000);
    std::vector<std::string> left_shown;
    std::copy_if(
        shown.rows.begin(), shown.rows.end(), std::back_inserter(left_shown),
        [](const std::string& row) { return row.find("renaming: ") != std::string::npos; });
    EXPECT_EQ(left_shown, std::vector<std::string>{}) << terminal.str();
    EXPECT_EQ(std::count(shown.rows.begin(), shown.rows.end(), "File already exists."),
              static_cast<std::ptrdiff_t>(folder.lines.size()));
}

// Runs count through the folder's interpreter as the program does: the
// folder read once before, then the run.
Tally run_in(MemoryFolder& folder, int count, std::FILE* errors,
             const InterruptCheck& interrupted = {})
{
    const Interpreter in_memory = folder.interpreter();
    return run_renames(plan_run(count, read_listing(in_memory)), in_memory, RunStreams{errors},
                       interrupted);
}

// Both ways of running: one exact command a line, and joined lines of one
// command each or of many.
enum class Status { exact, judged_by_names };

struct RunWay {
    const char* title;
    Status status;
    std::size_t line_limit; // for lines judged by names
    // Among so many other files that a line's files are looked up by name.
    bool crowded = false;
    bool rename_changes_identity = false;
};

void PrintTo(const RunWay& way, std::ostream* os) { *os << way.title; }

class BothWays : public testing::TestWithParam<RunWay> {
protected:
    MemoryFolder memory_folder() const
    {
        MemoryFolder folder;
        folder.exact = GetParam().status == Status::exact;
        folder.line_limit = GetParam().line_limit;
        folder.rename_changes_identity = GetParam().rename_changes_identity;
        if (GetParam().crowded) {
            for (int other = 0; other < 20000; ++other) {
                folder.add("notes" + std::to_string(other) + ".txt");
            }
        }
        return folder;
    }
};

// Another run in the same folder overtakes this one at its first line and
// renames every file: each file this run then finds renamed has its new
// name, and none is a failure.
TEST_P(BothWays, FilesRenamedMeanwhileBySomethingElseAreNoFailure)
{
    MemoryFolder folder = memory_folder();
    folder.add(old_names(30));
    folder.before_line = [](MemoryFolder& changed, std::size_t, std::string_view) {
        for (const std::string& name : changed.names()) {
            RunName found;
            if (parse_run_name(name, false, found) && found.kind == NameKind::old_name) {
                changed.move(name, new_name(found.file));
            }
        }
    };
    bool first = true;
    Reports errors;
    // The other run renames everything before this one's first line only.
    const Tally tally = run_in(folder, 30, errors.file, [&folder, &first] {
        if (!first) {
            folder.before_line = nullptr;
        }
        first = false;
        return false;
    });
    EXPECT_EQ(errors.str(), "");
    EXPECT_EQ(tally.not_renamed, 0);
    EXPECT_EQ(with_new_names(tally), 60);
    EXPECT_GT(tally.renamed_meanwhile, 0);
    const std::size_t first_line = commands_in(std::string_view(folder.lines[0])).size();
    // Exact, every rename fails and is found done; judged by the names, the
    // first line's files cannot be told from renamed ones.
    EXPECT_EQ(tally.renamed, folder.exact ? 0 : static_cast<std::int64_t>(first_line));
}

// Interrupted after its first line in a half-done folder (pairs 11-20
// renamed already), the run counts every file with its new name: those it
// renamed and those it left out, which come after the interruption.
TEST_P(BothWays, AnInterruptedHalfDoneRunCountsEveryFileWithItsNewName)
{
    MemoryFolder folder = memory_folder();
    folder.add(old_names(10));
    for (int k = 11; k <= 20; ++k) {
        folder.add("." + std::to_string(k) + ".in");
        folder.add("." + std::to_string(k) + ".out");
    }
    Reports errors;
    const Tally tally =
        run_in(folder, 20, errors.file, [&folder] { return folder.lines.size() == 1; });
    EXPECT_TRUE(tally.interrupted);
    ASSERT_EQ(folder.lines.size(), 1u);
    const auto first_line =
        static_cast<std::int64_t>(commands_in(std::string_view(folder.lines[0])).size());
    EXPECT_EQ(tally.renamed, first_line);
    EXPECT_EQ(with_new_names(tally), 20 + first_line);
    EXPECT_EQ(tally.files, 40);
}

// After the folder was read, and between lines, something else changes it:
// each file is judged at its turn by its own names. Pair 5, under neither
// name at the reading, gets its input's new name from something else and its
// output's old name back; test6.in, under both names, loses its old one;
// test7.out is removed. Only test7.out is a failure, and the folder is never
// read again one file at a time.
TEST_P(BothWays, FilesChangedAfterTheReadingAreJudgedByTheirOwnNamesAtTheirTurn)
{
    MemoryFolder folder = memory_folder();
    folder.add(old_names(8));
    for (const char* name : {"test5.in", "test5.out"}) {
        folder.remove(name);
    }
    folder.add(".6.in");
    folder.before_line = [](MemoryFolder& changed, std::size_t line, std::string_view) {
        if (line != 1) {
            return;
        }
        changed.add(".5.in");
        changed.add("test5.out");
        changed.remove("test6.in");
        changed.remove("test7.out");
    };
    Reports errors;
    const Tally tally = run_in(folder, 8, errors.file);
    EXPECT_EQ(errors.str(), "ren: test7.out was not renamed to .7.out: there is no such file\n");
    EXPECT_EQ(tally.not_renamed, 1);
    EXPECT_EQ(with_new_names(tally), 15);
    EXPECT_EQ(folder.names().count(".5.out"), 1u);
    if (GetParam().status == Status::exact) {
        // Only the plan's reading: failed files are looked up by name.
        EXPECT_EQ(folder.listings, 1u);
        EXPECT_EQ(tally.renamed_meanwhile, 2);
    }
}

// An undo after a run gives every file its old name back, each with its
// content, by the same commands the other way round; one of the run's
// files missing, under neither name, has nothing to take back: it has no
// command, and is no failure.
TEST_P(BothWays, AnUndoAfterARunGivesEveryFileItsOldNameBack)
{
    MemoryFolder folder = memory_folder();
    folder.add(old_names(12));
    folder.remove("test7.out");
    Reports errors;
    ASSERT_EQ(run_in(folder, 12, errors.file).not_renamed, 1);
    const std::map<std::string, std::uint64_t> renamed = folder.entries;
    folder.lines.clear();
    folder.commands.clear();
    const Interpreter in_memory = folder.interpreter();
    Reports undo_errors;
    const Plan undo =
        plan_undo(read_listing(in_memory, Reading{Direction::back}), in_memory.limits);
    ASSERT_EQ(undo.decision, Decision::rename);
    EXPECT_EQ(undo.count, 12);
    const Tally tally = run_renames(undo, in_memory, RunStreams{undo_errors.file});
    EXPECT_EQ(tally.renamed, 23);
    EXPECT_EQ(tally.not_renamed, 0);
    EXPECT_EQ(tally.nothing_to_take_back, 1);
    EXPECT_EQ(undo_errors.str(), "");
    EXPECT_EQ(std::count(folder.commands.begin(), folder.commands.end(), "ren .7.out test7.out"),
              0);
    EXPECT_EQ(folder.commands.front(), "ren .1.in sample.in");
    EXPECT_EQ(folder.commands.back(), "ren .12.out test12.out");
    std::set<std::string> expected = old_names(12);
    expected.erase("test7.out");
    std::set<std::string> run_names;
    for (const auto& [name, content] : renamed) {
        RunName found;
        if (!parse_run_name(name, false, found)) {
            continue; // one of the other files of a crowded folder
        }
        EXPECT_EQ(folder.entries.at(old_name(found.file)), content) << name;
    }
    for (const std::string& name : folder.names()) {
        RunName found;
        if (parse_run_name(name, false, found)) {
            run_names.insert(name);
        }
    }
    EXPECT_EQ(run_names, expected);
}

// An undo after a run, with sample.in put back by hand: .1.in cannot get its
// old name, stays where it is, and is reported; every other file goes back.
// Looked up by identity, the file is judged by the name the undo gives it,
// not by its numbered name, which still holds the entry it held.
TEST_P(BothWays, AnUndoLeavesAFileWhoseOldNameIsTakenAndSaysSo)
{
    MemoryFolder folder = memory_folder();
    folder.add(old_names(3));
    Reports errors;
    ASSERT_EQ(run_in(folder, 3, errors.file).renamed, 6);
    folder.add("sample.in");
    const Interpreter in_memory = folder.interpreter();
    const Plan undo =
        plan_undo(read_listing(in_memory, Reading{Direction::back}), in_memory.limits);
    ASSERT_EQ(undo.decision, Decision::rename);
    Reports undo_errors;
    const Tally tally = run_renames(undo, in_memory, RunStreams{undo_errors.file});
    EXPECT_EQ(tally.not_renamed, 1);
    EXPECT_EQ(tally.renamed, 5);
    EXPECT_EQ(tally.renamed_meanwhile, 0);
    EXPECT_EQ(undo_errors.str(),
              "ren: .1.in was not renamed to sample.in: the new name is already taken\n");
    EXPECT_EQ(folder.names().count(".1.in"), 1u);
    EXPECT_EQ(folder.names().count("test3.out"), 1u);
}

// With --zeros, old names spelt with leading zeros are the files' old names
// at every reading of the run, not at the first alone: each file is judged by
// the names the plan took. test03.in, whose new name is taken, stays where it
// is and is reported; every other file is renamed, none of them "from
// something else".
TEST_P(BothWays, PaddedOldNamesAreJudgedAsTheZerosOptionReadThem)
{
    MemoryFolder folder = memory_folder();
    folder.add({"sample.in", "sample.out", "test02.in", "test02.out", "test03.in", "test03.out",
                "test0004.in", "test0004.out", ".3.in"});
    const Interpreter in_memory = folder.interpreter();
    const Plan plan = plan_run(4, read_listing(in_memory, Reading{Direction::forward, true}));
    ASSERT_EQ(plan.decision, Decision::rename);
    Reports errors;
    const Tally tally = run_renames(plan, in_memory, RunStreams{errors.file});
    EXPECT_EQ(lines_of(errors.str()),
              (std::vector<std::string>{
                  "ren: test03.in was not renamed to .3.in: the new name is already taken"}));
    EXPECT_EQ(tally.not_renamed, 1);
    EXPECT_EQ(tally.renamed, 7);
    EXPECT_EQ(tally.renamed_meanwhile, 0);
    std::set<std::string> run_names;
    for (const std::string& name : folder.names()) {
        if (name.rfind("notes", 0) != 0) {
            run_names.insert(name);
        }
    }
    EXPECT_EQ(run_names, (std::set<std::string>{".1.in", ".1.out", ".2.in", ".2.out", ".3.in",
                                                "test03.in", ".3.out", ".4.in", ".4.out"}));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, BothWays,
    testing::Values(RunWay{"Exact", Status::exact, 0},
                    RunWay{"JoinedOneALine", Status::judged_by_names, 1},
                    RunWay{"JoinedHundredsALine", Status::judged_by_names, 100},
                    RunWay{"JoinedAmongOthersIdentitiesKept", Status::judged_by_names, 100, true},
                    RunWay{"JoinedAmongOthersRenamesChangeIdentities", Status::judged_by_names, 100,
                           true, true}),
    [](const testing::TestParamInfo<RunWay>& param_info) { return param_info.param.title; });

TEST(RenameFailures, AReportedFailureIsCountedNamedAndTheRunGoesOn)
{
    RecordingInterpreter recorder;
    recorder.failing = {"ren test2.out .2.out"};
    Reports errors;
    const Tally tally = run_renames(plan_run(3, listing_of(old_names(3))), recorder.interpreter(),
                                    RunStreams{errors.file});
    EXPECT_EQ(tally.files, 6);
    EXPECT_EQ(tally.not_renamed, 1);
    EXPECT_EQ(recorder.commands.size(), 6u);
    EXPECT_EQ(recorder.commands.back(), "ren test3.out .3.out");
    // The interpreter's reason, handed back, is the report's.
    EXPECT_EQ(errors.str(), "ren: test2.out was not renamed to .2.out: " +
                                std::string(std::strerror(EIO)) + "\n");
}

// A file whose old name is gone and whose new name is there already has it:
// its command is not run, one at a time or joined, and it is no failure.
TEST(RenameFailures, FilesRenamedAlreadyAreLeftOutOfTheRun)
{
    const std::set<std::string> half_done{".1.in", "sample.out", "test2.in", ".2.out"};
    const std::vector<std::string> to_run{"ren sample.out .1.out", "ren test2.in .2.in"};

    RecordingInterpreter exact;
    Reports errors;
    Tally tally = run_renames(plan_run(2, listing_of(half_done)), exact.interpreter(),
                              RunStreams{errors.file});
    EXPECT_EQ(exact.commands, to_run);
    EXPECT_EQ(tally.files, 4);
    EXPECT_EQ(tally.already_renamed, 2);
    EXPECT_EQ(tally.not_renamed, 0);

    MemoryFolder joined;
    joined.add(half_done);
    tally = run_in(joined, 2, errors.file);
    EXPECT_EQ(commands_in(joined.lines), to_run);
    EXPECT_EQ(tally.already_renamed, 2);
    EXPECT_EQ(tally.not_renamed, 0);
    EXPECT_EQ(joined.names(), (std::set<std::string>{".1.in", ".1.out", ".2.in", ".2.out"}));
    EXPECT_EQ(errors.str(), "");
}

// Interrupted, the run starts no further line: the one in hand has ended,
// and the tally says how far it got.
TEST(RenameFailures, AnInterruptedRunStartsNoFurtherLine)
{
    RecordingInterpreter exact;
    Reports errors;
    Tally tally =
        run_renames(plan_run(3, listing_of(old_names(3))), exact.interpreter(),
                    RunStreams{errors.file}, [&exact] { return exact.commands.size() == 3; });
    EXPECT_TRUE(tally.interrupted);
    EXPECT_EQ(tally.renamed, 3);
    EXPECT_EQ(exact.commands.size(), 3u);

    MemoryFolder joined;
    joined.add(old_names(30));
    joined.line_limit = 100;
    const Interpreter in_memory = joined.interpreter();
    tally = run_renames(plan_run(30, read_listing(in_memory)), in_memory, RunStreams{errors.file},
                        [&joined] { return joined.lines.size() == 2; });
    EXPECT_TRUE(tally.interrupted);
    ASSERT_EQ(joined.lines.size(), 2u);
    EXPECT_EQ(tally.renamed, static_cast<std::int64_t>(commands_in(joined.lines).size()));
    EXPECT_EQ(tally.not_renamed, 0);
    EXPECT_EQ(errors.str(), "");
}

// An interpreter that did the work but ends with a status of its own, even
// 0xFFFFFFFF, has started: its files are judged by the names alone.
TEST(JoinedLines, AnyExitStatusIsJudgedByTheNames)
{
    for (const int status : {-1, 1, 255}) {
        MemoryFolder folder;
        folder.add(old_names(3));
        folder.exits_with = status;
        Reports errors;
        const Tally tally = run_in(folder, 3, errors.file);
        EXPECT_EQ(tally.not_renamed, 0) << status << ": " << errors.str();
        EXPECT_EQ(errors.str(), "") << status;
    }
}

// Joined, the commands are the same and in the same order as one at a time;
// every line is as long as the limit allows, and no longer.
TEST(JoinedLines, HoldTheSameCommandsInOrderUpToTheLimit)
{
    // 43 holds the first two commands and their separator exactly; 41 and 42
    // would hold them without the separator.
    for (const std::size_t limit : {std::size_t{1}, std::size_t{41}, std::size_t{42},
                                    std::size_t{43}, std::size_t{45}, std::size_t{200}}) {
        MemoryFolder folder;
        folder.add(old_names(40));
        folder.line_limit = limit;
        Reports errors;
        const Tally tally = run_in(folder, 40, errors.file);
        EXPECT_EQ(tally.not_renamed, 0) << errors.str();
        EXPECT_EQ(commands_in(folder.lines), commands_for(40)) << "limit " << limit;
        const std::vector<std::string> commands = commands_in(folder.lines);
        std::size_t taken = 0;
        for (const std::string& line : folder.lines) {
            taken += commands_in(std::string_view(line)).size();
            if (commands_in(std::string_view(line)).size() > 1) {
                EXPECT_LE(line.size(), limit) << line;
            }
            if (&line != &folder.lines.back()) {
                EXPECT_GT(line.size() + command_separator.size() + commands[taken].size(), limit)
                    << line;
            }
        }
        EXPECT_EQ(folder.listings, folder.lines.size() + 1)
            << "the folder is read once before the run and once a line";
    }
}

// Several lines, each with a missing file and a taken new name: every other
// file is renamed, and the failures are reported in command order.
TEST(JoinedLines, ReportFailuresOfEveryLineInCommandOrder)
{
    MemoryFolder folder;
    folder.add(old_names(300));
    folder.always_zero = true;
    std::vector<std::string> expected;
    for (const int k : {40, 140, 240}) {
        const std::string number = std::to_string(k);
        folder.remove("test" + number + ".out");
        folder.add("." + std::to_string(k + 1) + ".in");
        expected.push_back("ren: test" + number + ".out was not renamed to ." + number +
                           ".out: there is no such file");
        expected.push_back("ren: test" + std::to_string(k + 1) + ".in was not renamed to ." +
                           std::to_string(k + 1) + ".in: the new name is already taken");
    }
    folder.line_limit = 2000;
    Reports errors;
    const Tally tally = run_in(folder, 300, errors.file);
    EXPECT_GE(folder.lines.size(), 3u);
    EXPECT_EQ(tally.files, 600);
    EXPECT_EQ(tally.not_renamed, 6);
    EXPECT_EQ(lines_of(errors.str()), expected);
    for (int k = 2; k <= 300; ++k) {
        const bool missing = k == 40 || k == 140 || k == 240;
        const bool taken = k == 41 || k == 141 || k == 241;
        EXPECT_EQ(folder.names().count("test" + std::to_string(k) + ".in"), taken ? 1u : 0u) << k;
        EXPECT_EQ(folder.names().count("." + std::to_string(k) + ".out"), missing ? 0u : 1u) << k;
    }
}

// An interpreter that cannot be started leaves every file of its line
// reported, and the lines after it still run.
TEST(JoinedLines, ALineWhoseInterpreterDoesNotStartIsReportedWhole)
{
    MemoryFolder folder;
    folder.add(old_names(30));
    folder.line_limit = 100;
    folder.lines_not_started = {1};
    Reports errors;
    const Tally tally = run_in(folder, 30, errors.file);
    ASSERT_GE(folder.lines.size(), 3u);
    const std::vector<std::string> second_line = commands_in(std::string_view(folder.lines[1]));
    EXPECT_EQ(tally.not_renamed, static_cast<std::int64_t>(second_line.size()));
    const std::vector<std::string> reports = lines_of(errors.str());
    // The interpreter's own line first, once, then each file of the line.
    ASSERT_EQ(reports.size(), second_line.size() + 1);
    EXPECT_EQ(reports[0], "ren: could not start the command interpreter X: no");
    for (std::size_t i = 0; i < second_line.size(); ++i) {
        RenameNames names;
        ASSERT_TRUE(parse_rename_command(second_line[i], names));
        EXPECT_EQ(reports[i + 1], "ren: " + std::string(names.old_name) + " was not renamed to " +
                                      std::string(names.new_name) +
                                      ": the command interpreter could not be started");
    }
    EXPECT_EQ(folder.names().count(".30.out"), 1u);
}

// A line's files are judged by looking up their own names where the folder
// is crowded with other files (three pairs among 20,000 others), and by one
// reading of the folder after each line where that costs less (hundreds of
// the run's files a line). Looked up, a file whose new name holds the entry
// its old name held before the line needs no other lookup: a name that is
// not there is the one that costs most.
struct JudgingCost {
    const char* title;
    int pairs;
    int others;
    bool gives_identities;
    bool rename_changes_identity;
    std::size_t look_ups;
    std::size_t identifications;
    bool read_after_each_line; // besides the one reading before the run
};

void PrintTo(const JudgingCost& cost, std::ostream* os) { *os << cost.title; }

class JudgingCosts : public testing::TestWithParam<JudgingCost> {};

TEST_P(JudgingCosts, AreTheLeastForTheFolder)
{
    const JudgingCost& cost = GetParam();
    MemoryFolder folder;
    folder.add(old_names(cost.pairs));
    for (int other = 0; other < cost.others; ++other) {
        folder.add("notes" + std::to_string(other) + ".txt");
    }
    folder.gives_identities = cost.gives_identities;
    folder.rename_changes_identity = cost.rename_changes_identity;
    Reports errors;
    const Tally tally = run_in(folder, cost.pairs, errors.file);
    EXPECT_EQ(tally.renamed, 2 * cost.pairs);
    EXPECT_EQ(errors.str(), "");
    EXPECT_EQ(folder.look_ups, cost.look_ups);
    EXPECT_EQ(folder.identifications, cost.identifications);
    EXPECT_EQ(folder.listings, 1 + (cost.read_after_each_line ? folder.lines.size() : 0));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, JudgingCosts,
    testing::Values(
        // Each old name identified before the line, each new name after it.
        JudgingCost{"AmongOthersIdentitiesKept", 3, 20000, true, false, 0, 12, false},
        // The new names hold other identities: each file's two names after.
        JudgingCost{"AmongOthersRenamesChangeIdentities", 3, 20000, true, true, 12, 12, false},
        // No identities: each file's two names before the line and after it.
        JudgingCost{"AmongOthersWithoutIdentities", 3, 20000, false, false, 24, 0, false},
        JudgingCost{"HundredsALine", 300, 0, true, false, 0, 0, true}),
    [](const testing::TestParamInfo<JudgingCost>& param_info) { return param_info.param.title; });

// A line whose interpreter could not be started, whose files something else
// renamed meanwhile: they have their new names, and are no failure; the
// line's other files are. Found by the fuzzer of whole runs.
TEST(JoinedLines, FilesRenamedMeanwhileInALineNotStartedAreNoFailure)
{
    MemoryFolder folder;
    folder.add(old_names(2));
    folder.lines_not_started = {0};
    folder.before_line = [](MemoryFolder& changed, std::size_t, std::string_view) {
        changed.remove("test2.in");
        changed.add(".2.in");
    };
    Reports errors;
    const Tally tally = run_in(folder, 2, errors.file);
    EXPECT_EQ(tally.renamed_meanwhile, 1);
    EXPECT_EQ(tally.not_renamed, 3);
    EXPECT_EQ(errors.str().find("test2.in was not renamed"), std::string::npos) << errors.str();
}

// A line that fails as a whole, its folder not reached, gives its reason to
// every file of the line.
TEST(JoinedLines, ALineThatFailsAsAWholeGivesItsReasonToEveryFile)
{
    MemoryFolder folder;
    folder.add(old_names(2));
    folder.lines_fail_with = Failure::folder_not_reached;
    Reports errors;
    const Tally tally = run_in(folder, 2, errors.file);
    EXPECT_EQ(tally.not_renamed, 4);
    const std::vector<std::string> reports = lines_of(errors.str());
    ASSERT_EQ(reports.size(), 4u) << errors.str();
    for (const std::string& line : reports) {
        EXPECT_NE(line.find(": the command interpreter could not reach the folder"),
                  std::string::npos)
            << line;
    }
}

// The first line's interpreter could not be started, and the folder could
// not be read after it either: the reason given is the interpreter's.
TEST(JoinedLines, AnInterpreterNotStartedIsTheReasonBeforeAnUnreadFolder)
{
    MemoryFolder folder;
    folder.add(old_names(1));
    folder.lines_not_started = {0};
    Interpreter unreadable = folder.interpreter();
    const Plan plan = plan_run(1, read_listing(unreadable));
    unreadable.list_folder = [](const NameVisitor&) { return EIO; };
    Reports errors;
    EXPECT_EQ(run_renames(plan, unreadable, RunStreams{errors.file}).not_renamed, 2);
    EXPECT_EQ(lines_of(errors.str()),
              (std::vector<std::string>{
                  "ren: could not start the command interpreter X: no",
                  "ren: sample.in was not renamed to .1.in: the command interpreter could not be "
                  "started",
                  "ren: sample.out was not renamed to .1.out: the command interpreter could not "
                  "be started"}));
}

TEST(JoinedLines, AFolderThatCannotBeReadCountsNothingAsRenamed)
{
    MemoryFolder folder;
    folder.add(old_names(1));
    Interpreter unreadable = folder.interpreter();
    const Plan plan = plan_run(1, read_listing(unreadable));
    unreadable.list_folder = [](const NameVisitor&) { return EIO; };
    Reports errors;
    EXPECT_EQ(run_renames(plan, unreadable, RunStreams{errors.file}).not_renamed, 2);
    EXPECT_EQ(
        lines_of(errors.str()),
        (std::vector<std::string>{
            "ren: sample.in was not renamed to .1.in: the folder could not be read to check it",
            "ren: sample.out was not renamed to .1.out: the folder could not be read to "
            "check it"}));
}

// The folder could not be read before a line but could after it: the files
// of that line cannot be judged, and are not taken for missing.
TEST(JoinedLines, AFolderUnreadableBeforeALineLeavesItsFilesUnjudged)
{
    MemoryFolder folder;
    folder.add(old_names(30));
    folder.line_limit = 100;
    Interpreter once_unreadable = folder.interpreter();
    const Plan plan = plan_run(30, read_listing(once_unreadable));
    const auto list = once_unreadable.list_folder;
    std::size_t readings = 0;
    // The reading after the first line fails; every other one works.
    once_unreadable.list_folder = [&list, &readings](const NameVisitor& visit) {
        return ++readings == 1 ? EIO : list(visit);
    };
    Reports errors;
    const Tally tally = run_renames(plan, once_unreadable, RunStreams{errors.file});
    ASSERT_GE(folder.lines.size(), 3u);
    const std::size_t first = commands_in(std::string_view(folder.lines[0])).size();
    const std::size_t second = commands_in(std::string_view(folder.lines[1])).size();
    EXPECT_EQ(tally.not_renamed, static_cast<std::int64_t>(first + second));
    const std::vector<std::string> reports = lines_of(errors.str());
    ASSERT_EQ(reports.size(), first + second);
    for (const std::string& line : reports) {
        EXPECT_NE(line.find(": the folder could not be read to check it"), std::string::npos)
            << line;
    }
}

// How the interpreter of a case behaves.
enum class Behaviour {
    honest,                    // renames, and its status tells
    answers_zero,              // renames, but answers 0 whatever happened
    answers_zero_does_nothing, // answers 0 and renames nothing
    copies,                    // copies each file to its new name instead of renaming it
};

struct CheckedCase {
    const char* title;
    std::set<std::string> before;
    Behaviour interpreter;
    std::int64_t failed;
    std::set<std::string> after;
    std::vector<std::string> reasons; // one line a failure, in order
};

void PrintTo(const CheckedCase& c, std::ostream* os) { *os << c.title; }

class CheckedRenames : public testing::TestWithParam<CheckedCase> {};

// Each case alone in its folder, where the files are judged by one reading
// after the line, and among 20,000 other files, where they are looked up.
TEST_P(CheckedRenames, AreJudgedByTheNamesNotTheStatus)
{
    const CheckedCase& c = GetParam();
    for (const int others : {0, 20000}) {
        SCOPED_TRACE(others);
        MemoryFolder folder;
        folder.add(c.before);
        std::set<std::string> other_names;
        for (int other = 0; other < others; ++other) {
            other_names.insert("notes" + std::to_string(other) + ".txt");
        }
        folder.add(other_names);
        folder.always_zero = c.interpreter == Behaviour::answers_zero ||
                             c.interpreter == Behaviour::answers_zero_does_nothing;
        folder.renames = c.interpreter != Behaviour::answers_zero_does_nothing;
        folder.copies = c.interpreter == Behaviour::copies;
        Reports errors;
        const Tally tally = run_in(folder, 2, errors.file);
        EXPECT_EQ(tally.files, 4);
        EXPECT_EQ(tally.not_renamed, c.failed);
        for (const std::string& name : other_names) {
            folder.remove(name);
        }
        EXPECT_EQ(folder.names(), c.after);
        EXPECT_EQ(lines_of(errors.str()), c.reasons);
        EXPECT_EQ(folder.look_ups == 0 && folder.identifications == 0, others == 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, CheckedRenames,
    testing::Values(
        CheckedCase{"AllThere",
                    {"sample.in", "sample.out", "test2.in", "test2.out"},
                    Behaviour::honest,
                    0,
                    {".1.in", ".1.out", ".2.in", ".2.out"},
                    {}},
        CheckedCase{"MissingFileWhileTheInterpreterAnswersZero",
                    {"sample.in", "sample.out", "test2.in"},
                    Behaviour::answers_zero,
                    1,
                    {".1.in", ".1.out", ".2.in"},
                    {"ren: test2.out was not renamed to .2.out: there is no such file"}},
        CheckedCase{"NewNameTaken",
                    {"sample.in", ".1.in", "sample.out", "test2.in", "test2.out"},
                    Behaviour::answers_zero,
                    1,
                    {"sample.in", ".1.in", ".1.out", ".2.in", ".2.out"},
                    {"ren: sample.in was not renamed to .1.in: the new name is already taken"}},
        CheckedCase{"InterpreterSaysZeroButRenamesNothing",
                    {"sample.in", "sample.out", "test2.in", "test2.out"},
                    Behaviour::answers_zero_does_nothing,
                    4,
                    {"sample.in", "sample.out", "test2.in", "test2.out"},
                    {"ren: sample.in was not renamed to .1.in: the files do not show the rename",
                     "ren: sample.out was not renamed to .1.out: the files do not show the rename",
                     "ren: test2.in was not renamed to .2.in: the files do not show the rename",
                     "ren: test2.out was not renamed to .2.out: the files do not show the rename"}},
        CheckedCase{"InterpreterCopiesInsteadOfRenaming",
                    {"sample.in", "sample.out", "test2.in"},
                    Behaviour::copies,
                    4,
                    {"sample.in", ".1.in", "sample.out", ".1.out", "test2.in", ".2.in"},
                    {"ren: sample.in was not renamed to .1.in: the files do not show the rename",
                     "ren: sample.out was not renamed to .1.out: the files do not show the rename",
                     "ren: test2.in was not renamed to .2.in: the files do not show the rename",
                     "ren: test2.out was not renamed to .2.out: there is no such file"}}),
    [](const testing::TestParamInfo<CheckedCase>& param_info) { return param_info.param.title; });

} // namespace
