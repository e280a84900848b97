// The renaming run: commands in their order, one a line or joined, and each
// file judged and reported.

#include "renames.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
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

// Builds the command at the cursor into buffer and returns its length.
int format_command_at(char (&buffer)[command_buffer_size], const CommandCursor& cursor)
{
    return format_rename_command(buffer, static_cast<int>(cursor.k), cursor.file);
}

int length_of(std::string_view text) { return static_cast<int>(text.size()); }

// One line for a file that did not get its new name; why may be empty when
// the interpreter has said why.
void report_not_renamed(std::FILE* errors, const RenameNames& names, const char* why)
{
    std::fprintf(errors, "ren: %.*s was not renamed to %.*s%s%s\n", length_of(names.from),
                 names.from.data(), length_of(names.to), names.to.data(),
                 why != nullptr ? ": " : "", why != nullptr ? why : "");
}

// One command a line, each judged by its exact status.
RenameTally run_one_at_a_time(int count, const Interpreter& shell, std::FILE* errors)
{
    RenameTally tally;
    char command[command_buffer_size];
    for (CommandCursor cursor = first_command(count); !past_last(cursor); advance(cursor)) {
        format_command_at(command, cursor);
        ++tally.commands;
        const int status = shell.run(command);
        if (status != 0) {
            // The names are taken from the command itself, so the report
            // names exactly what the interpreter was told.
            RenameNames names;
            parse_rename_command(command, names);
            report_not_renamed(errors, names,
                               status == interpreter_not_started
                                   ? "the command interpreter could not be started"
                                   : nullptr);
            ++tally.failed;
        }
    }
    return tally;
}

// One file of a joined line, and which of its names the folder showed.
struct JudgedFile {
    RenameNames names; // views into the line's text
    bool from_before = false;
    bool to_before = false;
    bool from_after = false;
    bool to_after = false;
};

struct Line {
    std::string text;
    std::vector<JudgedFile> files;
    bool read_before = false; // the folder could be read before the line ran
};

// Fills line with the commands from the cursor on, joined, as many as fit in
// limit characters (at least one), and moves the cursor past them. Empty once
// the cursor is past the last command.
void fill_line(Line& line, CommandCursor& cursor, std::size_t limit)
{
    line.text.clear();
    line.files.clear();
    char command[command_buffer_size];
    while (!past_last(cursor)) {
        const auto length = static_cast<std::size_t>(format_command_at(command, cursor));
        if (!line.text.empty()) {
            if (line.text.size() + command_separator.size() + length > limit) {
                break;
            }
            line.text += command_separator;
        }
        line.text.append(command, length);
        advance(cursor);
    }
    // The names are taken from the line itself, so the checks and the reports
    // name exactly what the interpreter was told. No name contains the
    // separator.
    std::string_view rest = line.text;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find(command_separator), rest.size());
        JudgedFile file;
        parse_rename_command(rest.substr(0, end), file.names);
        line.files.push_back(file);
        rest.remove_prefix(std::min(end + command_separator.size(), rest.size()));
    }
}

// Reads the folder once: marks which names of the line that has run are
// still or now there (ran may be null), and which of the line to run next
// are there before it. No name stands in both lines, nor twice in one.
// Returns false when the folder could not be read.
bool read_folder(const Interpreter& shell, Line* ran, Line& next)
{
    std::unordered_map<std::string_view, bool*> asked;
    if (ran != nullptr) {
        for (JudgedFile& file : ran->files) {
            file.from_after = file.to_after = false;
            asked.emplace(file.names.from, &file.from_after);
            asked.emplace(file.names.to, &file.to_after);
        }
    }
    for (JudgedFile& file : next.files) {
        file.from_before = file.to_before = false;
        asked.emplace(file.names.from, &file.from_before);
        asked.emplace(file.names.to, &file.to_before);
    }
    return shell.list_folder([&asked](std::string_view name) {
        const auto found = asked.find(name);
        if (found != asked.end()) {
            *found->second = true;
        }
    });
}

// Why a file of a joined line did not get its new name, or null when it did:
// its old name was there and its new one free before the line ran, and after
// it the old name is gone and the new one there.
const char* why_not_renamed(const JudgedFile& file, int status, bool folder_read)
{
    if (status == interpreter_not_started) {
        return "the command interpreter could not be started";
    }
    if (!folder_read) {
        return "the folder could not be read to check it";
    }
    if (!file.from_before) {
        return "there is no such file";
    }
    if (file.to_before) {
        return "the new name is already taken";
    }
    if (file.from_after || !file.to_after) {
        return "the files do not show the rename";
    }
    return nullptr;
}

// Many commands a line, each file judged by the names. The folder is read
// once before the first line and once after each, and that reading serves as
// the next line's "before" too.
RenameTally run_joined(int count, const Interpreter& shell, std::FILE* errors)
{
    RenameTally tally;
    CommandCursor cursor = first_command(count);
    Line lines[2];
    Line* current = &lines[0];
    Line* next = &lines[1];
    fill_line(*current, cursor, shell.line_limit);
    current->read_before = read_folder(shell, nullptr, *current);
    while (!current->files.empty()) {
        const int status = shell.run(current->text.c_str());
        fill_line(*next, cursor, shell.line_limit);
        const bool read_after = read_folder(shell, current, *next);
        next->read_before = read_after;
        for (const JudgedFile& file : current->files) {
            ++tally.commands;
            const char* why = why_not_renamed(file, status, current->read_before && read_after);
            if (why != nullptr) {
                report_not_renamed(errors, file.names, why);
                ++tally.failed;
            }
        }
        std::swap(current, next);
    }
    return tally;
}

} // namespace

RenameTally run_renames(int count, const Interpreter& shell, std::FILE* errors)
{
    return shell.list_folder ? run_joined(count, shell, errors)
                             : run_one_at_a_time(count, shell, errors);
}
