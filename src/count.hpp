// Reading the test count from standard input, and why a count is refused.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

// What came of reading the test count: the count when it is usable, otherwise
// a message for the user saying what was expected and what was read.
struct CountReading {
    std::optional<int> count;
    std::string problem;
    // The input ended with no line end after the last of what it held, or
    // held nothing: at a terminal, Ctrl-D or Ctrl-Z left the cursor on the
    // prompt's line.
    bool ended_mid_line = false;
    // Typed at a terminal: the input has ended, and nothing more can be
    // asked for.
    bool input_ended = false;
};

// Reads the test count from in the way formatted extraction of an int reads
// it in the classic locale: leading white space is skipped, one "+" or "-"
// may come first, then decimal digits up to the first character that cannot
// continue the number, which is left unread. The count is usable only when
// the digits are there and the value lies in 1..2147483647; a count names the
// pairs including the sample pair, so it is at least 1. A UTF-8 byte-order
// mark at the start is passed over; after a UTF-16 one (either byte order)
// the input is read as UTF-16, and the character after the number is then
// taken too. Digits followed by a NUL byte are refused as UTF-16 text saved
// without a byte-order mark.
CountReading read_count(std::FILE* in);

// Reads one count for each of how_many folders from in, each as read_count
// reads one, one after the other: the byte-order mark is read once, at the
// start. Stops at the first count that cannot be used, which is the last of
// the readings; all are usable where there are how_many.
std::vector<CountReading> read_counts(std::FILE* in, std::size_t how_many);

// Reads one line typed at a terminal as the count, the whole line taken: a
// line of blanks takes offered where that is above 0; a count that cannot be
// used is refused in words for a person who typed it, and the reading says
// whether the input has ended (Ctrl-D, Ctrl-Z) or another line can be asked
// for.
CountReading read_typed_count(std::FILE* in, int offered);
