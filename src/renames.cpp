// The renaming run: commands in their order, one a line or joined, and each
// file judged, counted and reported.

#include "renames.hpp"

#include "report.hpp"

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The progress line of a run, where it is shown at all: first once the run
// has lasted a second, then at most four times a second.
struct Progress {
    std::FILE* to = nullptr; // null: never shown
    Clock::time_point due;
    std::size_t width = 0; // of the line on the screen; 0 while none is shown
};

Progress start_progress(std::FILE* to)
{
    return Progress{
        to, to == nullptr ? Clock::time_point{} : Clock::now() + std::chrono::seconds(1), 0};
}

// Shows how far the run is, when that is due: the files before next.
void update_progress(Progress& progress, const Plan& plan, RunFile next)
{
    if (progress.to == nullptr) {
        return;
    }
    const Clock::time_point now = Clock::now();
    if (now < progress.due) {
        return;
    }
    progress.due = now + std::chrono::milliseconds(250);
    const std::int64_t done =
        2 * static_cast<std::int64_t>(next.pair - 1) + (next.side == Side::output ? 1 : 0);
    progress.width = report_progress(progress.to, done, plan.files, progress.width);
}

// Takes the progress line off the screen, before anything else is written.
void clear_progress(Progress& progress)
{
    if (progress.width != 0) {
        clear_progress_line(progress.to, progress.width);
        progress.width = 0;
    }
}

// What came of one file of the run, and why where it was not renamed.
struct Judged {
    Outcome outcome;
    Failure failure = Failure::none;
};

// What the run carries from file to file: the plan, where its lines go, the
// tally so far and the progress line.
struct RunContext {
    const Plan& plan;
    const RunStreams& streams;
    Tally tally;
    Progress progress;
};

RunContext start_run(const Plan& plan, const RunStreams& streams)
{
    return RunContext{plan, streams, start_tally(plan), start_progress(streams.progress)};
}

// What came of a file left out of the run as outcome: one left out as not
// renamed is so since a name of it is no regular file.
Judged left_out_judged(Outcome outcome)
{
    return {outcome, outcome == Outcome::not_renamed ? Failure::not_a_file : Failure::none};
}

// Takes what came of one file into the tally, and reports it; line is what
// came of the interpreter's line, whose values a failure's words may use.
void settle(RunContext& run, RunFile file, Judged judged, const LineResult& line = {})
{
    count_outcome(run.tally, judged.outcome);
    if (judged.outcome == Outcome::not_renamed || run.streams.outcomes != nullptr) {
        clear_progress(run.progress);
    }
    if (judged.outcome == Outcome::not_renamed) {
        report_not_renamed(run.streams.errors, file, run.plan.direction, judged.failure, line,
                           near_miss_of(run.plan.listing, file),
                           judged.failure == Failure::not_a_file
                               ? not_a_file_of(run.plan.listing, file)
                               : NotAFile{});
    }
    if (run.streams.outcomes != nullptr) {
        report_outcome(run.streams.outcomes, file, run.plan.direction, judged.outcome);
    }
}

// Which of a file's names the folder holds at one moment.
struct NamesNow {
    NamesThere names;
    int error = 0; // 0, or the errno value with which a name could not be looked up
};

// Looks up file's two names in the current folder through the interpreter,
// for a run in direction: its names before and after it; with
// old_name_gone, the name after alone (the one before is known gone).
NamesNow look_up_names(const Interpreter& interpreter, RunFile file, Direction direction,
                       bool old_name_gone = false)
{
    NamesNow now;
    char name[name_room + 1];
    for (const NameKind kind : {NameKind::old_name, NameKind::new_name}) {
        if (kind == NameKind::old_name && old_name_gone) {
            continue;
        }
        // "old" is the name before the run, whichever way it goes.
        name[write_name(name, file,
                        kind == NameKind::old_name ? kind_before(direction)
                                                   : kind_after(direction))] = '\0';
        const int error = interpreter.look_up(name);
        if (error != 0 && error != ENOENT) {
            now.error = error;
        }
        (kind == NameKind::old_name ? now.names.old_name : now.names.new_name) = error == 0;
    }
    return now;
}

// The identity of the entry under one of file's names in the current folder,
// through the interpreter: 0 where there is none or it cannot tell.
FileIdentity identify_name(const Interpreter& interpreter, RunFile file, NameKind kind)
{
    if (!interpreter.identify) {
        return 0;
    }
    char name[name_room + 1];
    name[write_name(name, file, kind)] = '\0';
    return interpreter.identify(name);
}

// What came of a file whose rename failed with the exact interpreter's
// reason failure.
Judged judge_failed_rename(const Interpreter& interpreter, RunFile file, Direction direction,
                           Failure failure)
{
    // A rename refused for its taken new name found the old name there too,
    // at that moment: the file was not renamed. After any other failure,
    // whatever the reading showed of the file, another run in the same
    // folder may have renamed it since: its own names tell, now (its new
    // name alone where the old one was found missing).
    if (failure != Failure::new_name_taken) {
        const NamesNow now =
            look_up_names(interpreter, file, direction, failure == Failure::no_such_file);
        if (now.error == 0 && !now.names.old_name && now.names.new_name) {
            return {Outcome::renamed_meanwhile};
        }
    }
    return {Outcome::not_renamed, failure};
}

// One command a line, each judged by its exact status.
Tally run_one_at_a_time(const Plan& plan, const Interpreter& interpreter, const RunStreams& streams,
                        const InterruptCheck& interrupted)
{
    RunContext run = start_run(plan, streams);
    char command[command_buffer_size];
    walk_run(plan, RunFile{}, [&](RunFile file, Before before) {
        update_progress(run.progress, plan, file);
        if (const std::optional<Outcome> left_out = left_out_as(before)) {
            settle(run, file, left_out_judged(*left_out));
            return true;
        }
        if (interrupted && interrupted()) {
            run.tally.interrupted = true;
            return false;
        }
        format_rename_command(command, file, plan.direction);
        const LineResult result = interpreter.run(command);
        if (!result.started) {
            report_not_started(streams.errors, result);
            settle(run, file, {Outcome::not_renamed, Failure::interpreter_not_started}, result);
        } else if (result.status == 0) {
            settle(run, file, {Outcome::renamed});
        } else {
            settle(run, file,
                   judge_failed_rename(interpreter, file, plan.direction, result.failure), result);
        }
        return true;
    });
    clear_progress(run.progress);
    return run.tally;
}

// One file a joined line covers, and its names just before and just after
// the line.
struct LineFile {
    RunFile file;
    // How it is left out (it had its new name before the run, or an undo
    // has nothing to take back): the line has no command for it.
    std::optional<Outcome> left_out;
    NamesNow before;
    NamesNow after;
    FileIdentity identity = 0; // of its old name just before the line, where it was looked up
};

struct Line {
    std::string text;
    std::vector<LineFile> files;
    std::size_t commands = 0;
};

// Fills line with the commands from file on, joined, as many as fit in
// limit characters (at least one), with the files left out among them, and
// moves file past them. Holds no command once file is past the last one.
void fill_line(Line& line, RunFile& file, std::size_t limit, const Plan& plan)
{
    line.text.clear();
    line.files.clear();
    line.commands = 0;
    char command[command_buffer_size];
    file = walk_run(plan, file, [&](RunFile at, Before before) {
        if (const std::optional<Outcome> left_out = left_out_as(before)) {
            line.files.push_back(LineFile{at, left_out, {}, {}, 0});
            return true;
        }
        const std::size_t length = format_rename_command(command, at, plan.direction);
        if (line.commands != 0) {
            if (line.text.size() + command_separator.size() + length > limit) {
                return false;
            }
            line.text += command_separator;
        }
        line.text.append(command, length);
        line.files.push_back(LineFile{at, std::nullopt, {}, {}, 0});
        ++line.commands;
        return true;
    });
}

// Judges a file of a line by its names before and after the line. It was
// renamed when its old name was there and its new one free before the line
// ran, and after it the old name is gone and the new one there.
Judged judge(const LineResult& result, const LineFile& entry)
{
    const bool folder_read = entry.before.error == 0 && entry.after.error == 0;
    const NamesThere after = entry.after.names;
    if (!result.started) {
        // Something else may have renamed it meanwhile all the same.
        return folder_read && !after.old_name && after.new_name
                   ? Judged{Outcome::renamed_meanwhile}
                   : Judged{Outcome::not_renamed, Failure::interpreter_not_started};
    }
    if (!folder_read) {
        return {Outcome::not_renamed, Failure::folder_unreadable};
    }
    const Before state = before_of(entry.before.names);
    if (!after.old_name && after.new_name) {
        return {state == Before::to_rename ? Outcome::renamed : Outcome::renamed_meanwhile};
    }
    const Failure known = failure_before_run(state);
    if (known != Failure::none) {
        return {Outcome::not_renamed, known};
    }
    // The interpreter's own reason for its line, where it has one.
    return {Outcome::not_renamed,
            result.failure == Failure::none ? Failure::no_sign_of_rename : result.failure};
}

// Looking up one name is counted as reading this many entries of a folder.
// A lookup is one call on the system; under wine, one of a name that is not
// there searches the whole folder, and costs far more.
constexpr std::size_t entries_a_look_up = 64;

// True when a line of commands files is judged at less cost by looking up
// its files' names before and after it (at most four lookups a file) than by
// reading a folder of entries once: a few files in a folder crowded with
// others.
bool look_ups_cost_less(std::size_t files, std::size_t entries)
{
    return 4 * files * entries_a_look_up < entries;
}

// Takes the names of line's files (but those left out) from one reading of
// the folder: just before the line, or with after, just after it.
void read_names(Line& line, const FolderListing& listing, bool after)
{
    for (LineFile& entry : line.files) {
        if (!entry.left_out) {
            (after ? entry.after : entry.before) =
                NamesNow{names_there(listing, entry.file), listing.error};
        }
    }
}

// Takes the names of line's files (but those left out) at their turn, just
// before the line, looked up file by file, with the identity of each one's
// old name. A file whose old name holds an entry with an identity is there
// under its old name, and its new name is taken as reading showed it: a name
// that is not there is the one whose lookup costs most (under wine a search
// of the whole folder). Any other file has both its names looked up.
void look_up_before(Line& line, const FolderListing& reading, const Interpreter& interpreter,
                    Direction direction)
{
    for (LineFile& entry : line.files) {
        if (entry.left_out) {
            continue;
        }
        entry.identity = identify_name(interpreter, entry.file, kind_before(direction));
        entry.before =
            entry.identity != 0
                ? NamesNow{NamesThere{true, names_there(reading, entry.file).new_name}, 0}
                : look_up_names(interpreter, entry.file, direction);
    }
}

// Takes the names of line's files (but those left out) just after the line,
// looked up file by file. A file whose name after the run (going back, its
// old name) now holds the entry its name before held before the line was
// renamed, and that name is gone; any other file has both its names looked
// up.
void look_up_after(Line& line, const Interpreter& interpreter, Direction direction)
{
    for (LineFile& entry : line.files) {
        if (entry.left_out) {
            continue;
        }
        entry.after = entry.identity != 0 && identify_name(interpreter, entry.file,
                                                           kind_after(direction)) == entry.identity
                          ? NamesNow{NamesThere{false, true}, 0}
                          : look_up_names(interpreter, entry.file, direction);
    }
}

// Many commands a line, each file judged by its names before and after its
// line: from one reading of the folder after the line (which serves as the
// next line's "before"; the first line's is the plan's), read as the plan's
// own reading, or, where that costs less, looked up file by file.
Tally run_joined(const Plan& plan, const Interpreter& interpreter, std::size_t line_limit,
                 const RunStreams& streams, const InterruptCheck& interrupted)
{
    RunContext run = start_run(plan, streams);
    RunFile next;
    // The folder's latest reading, and whether it was made just before the
    // next line.
    const FolderListing* latest = &plan.listing;
    bool latest_is_fresh = true;
    FolderListing held;
    // The folder is read again as the plan's reading read it, but for the
    // types: a file is judged by its names alone.
    Reading judging = plan.listing.reading;
    judging.types = false;
    Line line;
    for (fill_line(line, next, line_limit, plan); !line.files.empty();
         fill_line(line, next, line_limit, plan)) {
        if (line.commands == 0) {
            // Only files left out remain.
            for (const LineFile& entry : line.files) {
                settle(run, entry.file, left_out_judged(*entry.left_out));
            }
            break;
        }
        if (interrupted && interrupted()) {
            run.tally.interrupted = true;
            break;
        }
        const bool look_up = look_ups_cost_less(line.commands, latest->entries);
        if (look_up || !latest_is_fresh) {
            look_up_before(line, *latest, interpreter, plan.direction);
        } else {
            read_names(line, *latest, false);
        }
        // The interpreter may write to the screen.
        clear_progress(run.progress);
        const LineResult result = interpreter.run(line.text.c_str());
        if (look_up) {
            look_up_after(line, interpreter, plan.direction);
            latest_is_fresh = false;
        } else {
            held = read_listing(interpreter, judging);
            latest = &held;
            latest_is_fresh = true;
            read_names(line, held, true);
        }
        if (!result.started) {
            report_not_started(streams.errors, result);
        }
        for (const LineFile& entry : line.files) {
            settle(run, entry.file,
                   entry.left_out ? left_out_judged(*entry.left_out) : judge(result, entry),
                   result);
        }
        update_progress(run.progress, plan, next);
    }
    clear_progress(run.progress);
    return run.tally;
}

} // namespace

Tally run_renames(const Plan& plan, const Interpreter& interpreter, const RunStreams& streams,
                  const InterruptCheck& interrupted)
{
    Tally tally = interpreter.folder_check
                      ? run_joined(plan, interpreter, interpreter.folder_check->line_limit, streams,
                                   interrupted)
                      : run_one_at_a_time(plan, interpreter, streams, interrupted);
    // An interruption during the last line found no next line to stop
    // before: the run was interrupted all the same.
    if (!tally.interrupted && interrupted && interrupted()) {
        tally.interrupted = true;
    }
    return tally;
}
