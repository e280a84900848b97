// The renaming run: commands in their order, one a line or joined, and each
// file judged and reported.

#include "renames.hpp"

#include "plan.hpp"
#include "report.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

int format_rename_command(char (&buffer)[command_buffer_size], int k, PairFile file)
{
    if (k == 1) {
        return std::snprintf(buffer, sizeof buffer, "%s",
                             file == PairFile::input ? "ren sample.in .1.in"
                                                     : "ren sample.out .1.out");
    }
    if (file == PairFile::input) {
        return std::snprintf(buffer, sizeof buffer, "ren test%d.in .%d.in", k, k);
    }
    return std::snprintf(buffer, sizeof buffer, "ren test%d.out .%d.out", k, k);
}

namespace {

// The run's commands in their order: the sample pair, then the pairs by rising
// number, the input file before the output file.
struct CommandCursor {
    std::int64_t last;  // the last pair; a 64-bit number, so 2147483647 ends too
    std::int64_t k = 1;
    PairFile file = PairFile::input;
};

CommandCursor first_command(int count) { return CommandCursor{count < 1 ? 1 : count}; }

bool past_last(const CommandCursor& cursor) { return cursor.k > cursor.last; }

void advance(CommandCursor& cursor)
{
    if (cursor.file == PairFile::input) {
        cursor.file = PairFile::output;
    } else {
        cursor.file = PairFile::input;
        ++cursor.k;
    }
}

std::uint64_t pair_at(const CommandCursor& cursor) { return static_cast<std::uint64_t>(cursor.k); }

// Moves the cursor past the files that had their new names before the run,
// counting them.
void skip_renamed_already(CommandCursor& cursor, const FolderListing& before, RenameTally& tally)
{
    while (!past_last(cursor) &&
           renamed_already(state_of(before, pair_at(cursor), cursor.file))) {
        ++tally.renamed_already;
        advance(cursor);
    }
}

// Builds the command at the cursor into buffer and returns its length.
int format_command_at(char (&buffer)[command_buffer_size], const CommandCursor& cursor)
{
    return format_rename_command(buffer, static_cast<int>(cursor.k), cursor.file);
}

// One line for a file that did not get its new name. Where there is no such
// file but one named only like it, the line names that one instead.
void report_not_renamed(std::FILE* errors, const RenameNames& names, std::string_view why,
                        const FolderListing& before, std::uint64_t pair, PairFile file)
{
    if (why == no_such_file) {
        const auto near = before.near_misses.find({pair, file});
        if (near != before.near_misses.end()) {
            report(errors, {names.from, " was not renamed to ", names.to, ": ", names.from,
                            " is not here; ", near->second, " is"});
            return;
        }
    }
    report(errors, {names.from, " was not renamed to ", names.to, ": ", why});
}

constexpr std::string_view not_started = "the command interpreter could not be started";

// One command a line, each judged by its exact status.
RenameTally run_one_at_a_time(int count, const Interpreter& interpreter,
                              const FolderListing& before, std::FILE* errors,
                              const StopCheck& stop)
{
    RenameTally tally;
    char command[command_buffer_size];
    for (CommandCursor cursor = first_command(count);; advance(cursor)) {
        skip_renamed_already(cursor, before, tally);
        if (past_last(cursor)) {
            break;
        }
        if (stop && stop()) {
            tally.stopped = true;
            break;
        }
        format_command_at(command, cursor);
        ++tally.ran;
        const LineOutcome outcome = interpreter.run(command);
        if (outcome.started && outcome.status == 0) {
            continue;
        }
        if (!outcome.started) {
            report(errors, {outcome.why});
        }
        // The names are taken from the command itself, so the report names
        // exactly what the interpreter was told.
        RenameNames names;
        parse_rename_command(command, names);
        const std::string_view why =
            !outcome.started ? not_started
                             : outcome.why.empty() ? std::string_view("the command failed")
                                                   : std::string_view(outcome.why);
        report_not_renamed(errors, names, why, before, pair_at(cursor), cursor.file);
        ++tally.failed;
    }
    return tally;
}

// One file of a joined line.
struct JudgedFile {
    RenameNames names; // views into the line's text
    std::uint64_t pair = 0;
    PairFile file = PairFile::input;
};

struct Line {
    std::string text;
    std::vector<JudgedFile> files;
};

// Fills line with the commands from the cursor on, joined, as many as fit in
// limit characters (at least one), leaving out the files renamed already, and
// moves the cursor past them. Empty once the cursor is past the last command.
void fill_line(Line& line, CommandCursor& cursor, std::size_t limit, const FolderListing& before,
               RenameTally& tally)
{
    line.text.clear();
    line.files.clear();
    char command[command_buffer_size];
    for (skip_renamed_already(cursor, before, tally); !past_last(cursor);
         skip_renamed_already(cursor, before, tally)) {
        const auto length = static_cast<std::size_t>(format_command_at(command, cursor));
        if (!line.text.empty()) {
            if (line.text.size() + command_separator.size() + length > limit) {
                break;
            }
            line.text += command_separator;
        }
        line.text.append(command, length);
        line.files.push_back(JudgedFile{{}, pair_at(cursor), cursor.file});
        advance(cursor);
    }
    // The names are taken from the line itself, so the checks and the reports
    // name exactly what the interpreter was told.
    std::string_view rest = line.text;
    for (JudgedFile& file : line.files) {
        const std::size_t end = std::min(rest.find(command_separator), rest.size());
        parse_rename_command(rest.substr(0, end), file.names);
        rest.remove_prefix(std::min(end + command_separator.size(), rest.size()));
    }
}

// Why a file of a judged line was not renamed, or empty when it was. It was
// renamed when its old name was there and its new one free before the line
// ran, and after it the old name is gone and the new one there.
std::string_view why_not_renamed(const LineOutcome& outcome, bool folder_read, FileState before,
                                 FileState after)
{
    if (!outcome.started) {
        return not_started;
    }
    if (!folder_read) {
        return "the folder could not be read to check it";
    }
    if (!before.old_there) {
        return no_such_file;
    }
    if (before.new_there) {
        return new_name_taken;
    }
    if (after.old_there || !after.new_there) {
        // The interpreter's own reason for its line, where it has one.
        return outcome.why.empty() ? std::string_view("the files do not show the rename")
                                   : std::string_view(outcome.why);
    }
    return {};
}

// Many commands a line, each file judged by the names. The folder is read
// once after each line, and that reading serves as the next line's "before";
// the first line's is the reading before the run.
RenameTally run_joined(int count, const Interpreter& interpreter, std::size_t line_limit,
                       const FolderListing& initial, std::FILE* errors, const StopCheck& stop)
{
    RenameTally tally;
    CommandCursor cursor = first_command(count);
    const FolderListing* before = &initial;
    FolderListing held;
    Line lines[2];
    Line* current = &lines[0];
    Line* next = &lines[1];
    fill_line(*current, cursor, line_limit, initial, tally);
    while (!current->files.empty()) {
        if (stop && stop()) {
            tally.stopped = true;
            break;
        }
        tally.ran += static_cast<std::int64_t>(current->files.size());
        const LineOutcome outcome = interpreter.run(current->text.c_str());
        fill_line(*next, cursor, line_limit, initial, tally);
        FolderListing after = read_listing(interpreter);
        if (!outcome.started) {
            report(errors, {outcome.why});
        }
        const bool folder_read = before->error == 0 && after.error == 0;
        for (const JudgedFile& file : current->files) {
            const std::string_view why =
                why_not_renamed(outcome, folder_read, state_of(*before, file.pair, file.file),
                                state_of(after, file.pair, file.file));
            if (!why.empty()) {
                report_not_renamed(errors, file.names, why, initial, file.pair, file.file);
                ++tally.failed;
            }
        }
        held = std::move(after);
        before = &held;
        std::swap(current, next);
    }
    return tally;
}

} // namespace

RenameTally run_renames(int count, const Interpreter& interpreter, const FolderListing& before,
                        std::FILE* errors, const StopCheck& stop)
{
    RenameTally tally =
        interpreter.folder_check
            ? run_joined(count, interpreter, interpreter.folder_check->line_limit, before, errors,
                         stop)
            : run_one_at_a_time(count, interpreter, before, errors, stop);
    tally.files = files_of_run(count);
    return tally;
}
