// Test helpers shared by every test binary.

#include "support.hpp"

#include "renames.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// Gives tests their surroundings and their expected values: settings from the environment,
// skipping, splitting joined command lines, listings made from plain names, and a small terminal
// that replays output. The helpers keep no state between calls. The terminal is the largest part:
// screen_after walks the text once, moves a cursor over rows that grow as needed, and returns what
// a reader would see, together with the rows that have scrolled off.
std::string setting(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

bool in_ci() { return setting("CI") == "true"; }

// Returns whether the test may go on. Neither branch below leaves the caller's function, so the
// caller must itself return on false.
bool skip_unless(bool condition, const std::string& reason)
{
    if (condition) {
        return true;
    }
    if (in_ci()) {
        ADD_FAILURE() << "CI may skip nothing: " << reason;
    } else {
        // GTEST_SKIP returns from the function it stands in: here the lambda.
        [&reason] { GTEST_SKIP() << reason; }();
    }
    return false;
}

std::vector<std::string> commands_in(std::string_view line)
{
    std::vector<std::string> commands;
    for (;;) {
        const std::size_t end = line.find(command_separator);
        // Stored before the end is tested, so the last command is kept too: a line with two
        // separators gives three commands, and an empty line gives one empty command.
        commands.emplace_back(line.substr(0, end));
        if (end == std::string_view::npos) {
            return commands;
        }
        line.remove_prefix(end + command_separator.size());
    }
}

std::vector<std::string> commands_in(const std::vector<std::string>& lines)
{
    std::vector<std::string> commands;
    for (const std::string& line : lines) {
        // The conversion to string_view selects the overload that splits one line. The loop keeps
        // its temporary vector alive, so the strings can be moved out of it.
        for (std::string& command : commands_in(std::string_view(line))) {
            commands.push_back(std::move(command));
        }
    }
    return commands;
}

FolderListing listing_of(const std::set<std::string>& names, const Reading& reading)
{
    Interpreter interpreter;
    interpreter.list_folder = [&names](const NameVisitor& visit) {
        hand_names_to(visit, names);
        return 0;
    };
    return read_listing(interpreter, reading);
}

// Keeps only ASCII letters and digits and raises the first letter of each word: "a file, twice"
// becomes "AFileTwice". A digit also starts a word, so "2nd run" becomes "2ndRun". Titles that
// differ only in punctuation give the same name.
std::string case_name(const std::string& title)
{
    std::string name;
    bool word_start = true;
    for (const char c : title) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit) {
            word_start = true;
            continue;
        }
        name += word_start && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        word_start = false;
    }
    return name;
}

std::set<std::string> old_names(int count)
{
    std::set<std::string> names{"sample.in", "sample.out"};
    // Starts at 2 because the sample pair counts as the first test: a count of 3 gives six names,
    // and a count of 1 or less just the sample pair.
    for (int k = 2; k <= count; ++k) {
        names.insert("test" + std::to_string(k) + ".in");
        names.insert("test" + std::to_string(k) + ".out");
    }
    return names;
}

namespace {

// The numbers of an escape sequence's parameters ("12;5"), each 0 where it is
// left out.
std::vector<std::size_t> sequence_numbers(std::string_view parameters)
{
    // Starts with one 0, so callers may read the first number even when there are no parameters;
    // ";5" gives 0 and 5.
    std::vector<std::size_t> numbers(1, 0);
    for (const char c : parameters) {
        if (c == ';') {
            numbers.push_back(0);
        } else if (c >= '0' && c <= '9') {
            numbers.back() = numbers.back() * 10 + static_cast<std::size_t>(c - '0');
        }
    }
    return numbers;
}

} // namespace

// width must be at least 1, since width - 1 is computed unsigned.
Screen screen_after(std::string_view text, std::size_t width, std::size_t height)
{
    Screen screen;
    std::vector<std::string>& rows = screen.rows;
    rows.emplace_back();
    std::size_t top = 0; // the first row of the visible screen
    std::size_t& row = screen.cursor_row;
    std::size_t column = 0;
    bool wrap_due = false; // the last column was written: the next letter goes on the next row
    const auto go_to_row = [&](std::size_t wanted) {
        row = wanted;
        if (row >= rows.size()) {
            rows.resize(row + 1);
        }
        // Scrolls by moving top, not by dropping rows: with a height of 3, going to row 3 sets top
        // to 1, and row 0 stays in the result.
        if (row >= top + height) {
            top = row + 1 - height;
        }
    };
    const auto erase = [&](std::size_t from, std::size_t to) {
        std::string& line = rows[row];
        // Blanks what is there without lengthening the row; trailing blanks are trimmed at the
        // end.
        for (std::size_t at = from; at < to && at < line.size(); ++at) {
            line[at] = ' ';
        }
    };
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '\x1b' && at + 1 < text.size() && text[at + 1] == '[') {
            std::size_t end = at + 2;
            while (end < text.size() && !(text[end] >= '@' && text[end] <= '~')) {
                ++end;
            }
            // The text ends inside a sequence: the unfinished part is not shown.
            if (end == text.size()) {
                break;
            }
            const std::string_view parameters = text.substr(at + 2, end - at - 2);
            const std::vector<std::size_t> numbers = sequence_numbers(parameters);
            // For moves, a number left out or 0 counts as 1. K and J read numbers[0] itself, where
            // 0 has its own meaning.
            const std::size_t n = numbers[0] == 0 ? 1 : numbers[0];
            const bool is_private = !parameters.empty() && parameters[0] == '?';
            switch (is_private ? '\0' : text[end]) {
            case 'H':
            case 'f':
                go_to_row(top + n - 1);
                column = (numbers.size() > 1 && numbers[1] != 0 ? numbers[1] : 1) - 1;
                break;
            case 'A':
                // Compared before subtracting, as the values are unsigned; the cursor stops at the
                // top visible row.
                row = row >= top + n ? row - n : top;
                break;
            case 'B':
                go_to_row(std::min(row + n, top + height - 1));
                break;
            case 'C':
                column = std::min(column + n, width - 1);
                break;
            case 'D':
                column = column >= n ? column - n : 0;
                break;
            case 'G':
                column = std::min(n, width) - 1;
                break;
            case 'K':
                // With the cursor in column 4, 0 erases from column 4 to the end, 1 erases columns
                // 0 to 4, and 2 the whole row.
                erase(numbers[0] == 0 ? column : 0, numbers[0] == 1 ? column + 1 : width);
                break;
            case 'J':
                erase(numbers[0] == 0 ? column : 0, width);
                for (std::size_t below = row + 1; below < rows.size(); ++below) {
                    rows[below].clear();
                }
                break;
            default:
                break;
            }
            wrap_due = false;
            // Leaves at on the final letter, which the loop's own step then passes.
            at = end;
        } else if (c == '\x1b' && at + 1 < text.size() && text[at + 1] == ']') {
            // A title, to its BEL or its ESC backslash.
            while (at < text.size() && text[at] != '\a' &&
                   !(text[at] == '\\' && text[at - 1] == '\x1b')) {
                ++at;
            }
        } else if (c == '\r') {
            column = 0;
            wrap_due = false;
        } else if (c == '\n') {
            // The column is kept: only a CR returns to column 0.
            go_to_row(row + 1);
            wrap_due = false;
        } else if (c == '\b') {
            column = column == 0 ? 0 : column - 1;
            wrap_due = false;
        } else if (static_cast<unsigned char>(c) >= ' ') {
            // The wrap waits for the next letter: with a width of 3, "abc" stays on its row and a
            // fourth letter opens the next, but a CR in between makes it overwrite the "a".
            if (wrap_due) {
                go_to_row(row + 1);
                column = 0;
                wrap_due = false;
            }
            // Taken only after the wrap, because go_to_row may resize rows and so invalidate a
            // reference taken earlier.
            std::string& line = rows[row];
            if (line.size() <= column) {
                line.resize(column + 1, ' ');
            }
            line[column] = c;
            if (column + 1 < width) {
                ++column;
            } else {
                wrap_due = true;
            }
        }
    }
    for (std::string& line : rows) {
        // For a row of blanks alone, npos + 1 wraps to 0 and the whole row is erased.
        line.erase(line.find_last_not_of(' ') + 1);
    }
    return screen;
}
