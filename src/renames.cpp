// The renaming run: commands in their order, one a line or joined, and each
// file judged, counted and reported.

#include "renames.hpp"

#include "report.hpp"

#include <chrono>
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

// Takes what came of one file into the tally, and reports it; line is what
// came of the interpreter's line, whose values a failure's words may use.
void settle(Tally& tally, Progress& progress, const Plan& plan, const RunStreams& streams,
            RunFile file, Outcome outcome, Failure failure = Failure::none,
            const LineOutcome& line = {})
{
    count_outcome(tally, outcome);
    if (outcome == Outcome::not_renamed || streams.outcomes != nullptr) {
        clear_progress(progress);
    }
    if (outcome == Outcome::not_renamed) {
        report_not_renamed(streams.errors, plan, file, failure, line);
    }
    if (streams.outcomes != nullptr) {
        report_outcome(streams.outcomes, file, outcome);
    }
}

// The outcome of a file whose rename failed, by its own two names looked up
// now: when its old name is gone and its new name there, something else
// renamed it meanwhile.
Outcome after_failure(const NamesNow& now)
{
    return now.error == 0 && !now.names.old_name && now.names.new_name ? Outcome::renamed_meanwhile
                                                                       : Outcome::not_renamed;
}

// One command a line, each judged by its exact status.
Tally run_one_at_a_time(const Plan& plan, const Interpreter& interpreter, const RunStreams& streams,
                        const InterruptCheck& interrupted)
{
    Tally tally = start_tally(plan);
    Progress progress = start_progress(streams.progress);
    char command[command_buffer_size];
    walk_run(plan, RunFile{}, [&](RunFile file, Before before) {
        update_progress(progress, plan, file);
        if (before == Before::has_new_name) {
            settle(tally, progress, plan, streams, file, Outcome::had_new_name);
            return true;
        }
        if (interrupted && interrupted()) {
            tally.interrupted = true;
            return false;
        }
        format_rename_command(command, file);
        const LineOutcome outcome = interpreter.run(command);
        if (outcome.started && outcome.status == 0) {
            settle(tally, progress, plan, streams, file, Outcome::renamed);
            return true;
        }
        if (!outcome.started) {
            report_not_started(streams.errors, outcome);
            settle(tally, progress, plan, streams, file, Outcome::not_renamed,
                   Failure::interpreter_not_started, outcome);
            return true;
        }
        // A rename refused for its taken new name found the old name there
        // too, at that moment: the file was not renamed. After any other
        // failure, whatever the reading showed of the file, another run in
        // the same folder may have renamed it since: its own names tell, now
        // (its new name alone where the old one was found missing).
        const Outcome result =
            outcome.failure == Failure::new_name_taken
                ? Outcome::not_renamed
                : after_failure(
                      look_up_names(interpreter, file, outcome.failure == Failure::no_such_file));
        settle(tally, progress, plan, streams, file, result, outcome.failure, outcome);
        return true;
    });
    clear_progress(progress);
    return tally;
}

// One file a joined line covers: one it has a command for, or one left out
// of the line because it had its new name before the run.
struct LineFile {
    RunFile file;
    bool left_out = false;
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
        if (before == Before::has_new_name) {
            line.files.push_back(LineFile{at, true});
            return true;
        }
        const std::size_t length = format_rename_command(command, at);
        if (line.commands != 0) {
            if (line.text.size() + command_separator.size() + length > limit) {
                return false;
            }
            line.text += command_separator;
        }
        line.text.append(command, length);
        line.files.push_back(LineFile{at, false});
        ++line.commands;
        return true;
    });
}

// What came of one file of a judged line, and why where it was not renamed.
struct Judged {
    Outcome outcome;
    Failure failure = Failure::none;
};

// Judges a file of a line by its names before and after the line. It was
// renamed when its old name was there and its new one free before the line
// ran, and after it the old name is gone and the new one there.
Judged judge(const LineOutcome& outcome, bool folder_read, NamesThere before, NamesThere after)
{
    if (!outcome.started) {
        // Something else may have renamed it meanwhile all the same.
        return folder_read && !after.old_name && after.new_name
                   ? Judged{Outcome::renamed_meanwhile}
                   : Judged{Outcome::not_renamed, Failure::interpreter_not_started};
    }
    if (!folder_read) {
        return {Outcome::not_renamed, Failure::folder_unreadable};
    }
    const Before state = before_of(before);
    if (!after.old_name && after.new_name) {
        return {state == Before::to_rename ? Outcome::renamed : Outcome::renamed_meanwhile};
    }
    const Failure known = failure_before_run(state);
    if (known != Failure::none) {
        return {Outcome::not_renamed, known};
    }
    // The interpreter's own reason for its line, where it has one.
    return {Outcome::not_renamed,
            outcome.failure == Failure::none ? Failure::no_sign_of_rename : outcome.failure};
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

// Fills names with the names of line's files at one moment, one entry a file
// it has a command for, from one reading of the folder.
void names_of(std::vector<NamesNow>& names, const Line& line, const FolderListing& listing)
{
    names.clear();
    for (const LineFile& entry : line.files) {
        if (!entry.left_out) {
            names.push_back(NamesNow{names_there(listing, entry.file), listing.error});
        }
    }
}

// Fills names with the names of line's files at their turn, just before the
// line, one entry a file it has a command for, looked up file by file, and
// identities with the identity of each one's old name. A file whose old name
// holds an entry with an identity is there under its old name, and its new
// name is taken as reading showed it: a name that is not there is the one
// whose lookup costs most (under wine a search of the whole folder). Any
// other file has both its names looked up.
void names_at_turn(std::vector<NamesNow>& names, std::vector<FileIdentity>& identities,
                   const Line& line, const FolderListing& reading, const Interpreter& interpreter)
{
    names.clear();
    identities.clear();
    for (const LineFile& entry : line.files) {
        if (entry.left_out) {
            continue;
        }
        const FileIdentity identity = identify_name(interpreter, entry.file, NameKind::old_name);
        identities.push_back(identity);
        names.push_back(
            identity != 0 ? NamesNow{NamesThere{true, names_there(reading, entry.file).new_name}, 0}
                          : look_up_names(interpreter, entry.file));
    }
}

// Fills names with the names of line's files just after the line, looked up
// file by file. A file whose new name now holds the entry its old name held
// before the line (identities, from names_at_turn) was renamed, and its old
// name is gone; any other file has both its names looked up.
void names_after(std::vector<NamesNow>& names, const Line& line,
                 const std::vector<FileIdentity>& identities, const Interpreter& interpreter)
{
    names.clear();
    std::size_t at = 0;
    for (const LineFile& entry : line.files) {
        if (entry.left_out) {
            continue;
        }
        const FileIdentity before = identities[at++];
        names.push_back(before != 0 &&
                                identify_name(interpreter, entry.file, NameKind::new_name) == before
                            ? NamesNow{NamesThere{false, true}, 0}
                            : look_up_names(interpreter, entry.file));
    }
}

// Many commands a line, each file judged by its names before and after its
// line: from one reading of the folder after the line (which serves as the
// next line's "before"; the first line's is the plan's), or, where that costs
// less, looked up file by file.
Tally run_joined(const Plan& plan, const Interpreter& interpreter, std::size_t line_limit,
                 const RunStreams& streams, const InterruptCheck& interrupted)
{
    Tally tally = start_tally(plan);
    Progress progress = start_progress(streams.progress);
    RunFile next;
    // The folder's latest reading, and whether it was made just before the
    // next line.
    const FolderListing* latest = &plan.listing;
    bool latest_is_fresh = true;
    FolderListing held;
    Line line;
    std::vector<NamesNow> before;
    std::vector<NamesNow> after;
    std::vector<FileIdentity> identities;
    for (fill_line(line, next, line_limit, plan); !line.files.empty();
         fill_line(line, next, line_limit, plan)) {
        if (line.commands == 0) {
            // Only files left out remain.
            for (const LineFile& entry : line.files) {
                settle(tally, progress, plan, streams, entry.file, Outcome::had_new_name);
            }
            break;
        }
        if (interrupted && interrupted()) {
            tally.interrupted = true;
            break;
        }
        const bool look_up = look_ups_cost_less(line.commands, latest->entries);
        if (look_up || !latest_is_fresh) {
            names_at_turn(before, identities, line, *latest, interpreter);
        } else {
            names_of(before, line, *latest);
            identities.assign(before.size(), 0);
        }
        // The interpreter may write to the screen.
        clear_progress(progress);
        const LineOutcome outcome = interpreter.run(line.text.c_str());
        if (look_up) {
            names_after(after, line, identities, interpreter);
            latest_is_fresh = false;
        } else {
            held = read_listing(interpreter);
            latest = &held;
            latest_is_fresh = true;
            names_of(after, line, held);
        }
        if (!outcome.started) {
            report_not_started(streams.errors, outcome);
        }
        std::size_t at = 0;
        for (const LineFile& entry : line.files) {
            if (entry.left_out) {
                settle(tally, progress, plan, streams, entry.file, Outcome::had_new_name);
                continue;
            }
            const bool folder_read = before[at].error == 0 && after[at].error == 0;
            const Judged judged = judge(outcome, folder_read, before[at].names, after[at].names);
            settle(tally, progress, plan, streams, entry.file, judged.outcome, judged.failure,
                   outcome);
            ++at;
        }
        update_progress(progress, plan, next);
    }
    clear_progress(progress);
    return tally;
}

} // namespace

Tally run_renames(const Plan& plan, const Interpreter& interpreter, const RunStreams& streams,
                  const InterruptCheck& interrupted)
{
    return interpreter.folder_check
               ? run_joined(plan, interpreter, interpreter.folder_check->line_limit, streams,
                            interrupted)
               : run_one_at_a_time(plan, interpreter, streams, interrupted);
}
