// Reading the test count: formatted extraction of an int, done by hand so
// that every refusal can say what was read. The words of those refusals are
// made here, beside the reading they describe; every other word of the run
// is the report's. Count files from Windows editors
// and shells are read too: a UTF-8 byte-order mark is passed over, and after
// a UTF-16 one the input is read as UTF-16.

#include "count.hpp"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace {

constexpr const char* expected_text =
    "expected the test count on standard input: a whole number from 1 to 2147483647";
// The same where a person types the count at a terminal.
constexpr const char* expected_typed_text =
    "expected the test count: a whole number from 1 to 2147483647";

// The classic locale's white space, which formatted extraction skips.
bool is_classic_space(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Standard input as characters: its bytes as they are, or, after a UTF-16
// byte-order mark, one character a code unit (ASCII in either form is the
// same character; anything else can be no part of a count).
struct Source {
    std::FILE* in;
    enum class Form { bytes, utf16_little_endian, utf16_big_endian } form = Form::bytes;
    int pending = EOF - 1; // a UTF-16 character read but not yet taken; EOF - 1 for none
    int last_taken = 0;    // the last character taken; 0 before the first
    const char* expected = expected_text; // what a refusal says was expected
};

constexpr int none_pending = EOF - 1;

// A last byte of UTF-16 input that has no partner is no character: it is
// kept as this bit and its value.
constexpr int odd_byte = 0x10000;

// The next character, left unread; EOF at the end.
int peek(Source& source)
{
    if (source.form == Source::Form::bytes) {
        const int c = std::getc(source.in);
        if (c != EOF) {
            std::ungetc(c, source.in);
        }
        return c;
    }
    if (source.pending == none_pending) {
        const int first = std::getc(source.in);
        const int second = first == EOF ? EOF : std::getc(source.in);
        if (first == EOF) {
            source.pending = EOF;
        } else if (second == EOF) {
            source.pending = odd_byte | first;
        } else {
            source.pending = source.form == Source::Form::utf16_little_endian ? first | second << 8
                                                                              : first << 8 | second;
        }
    }
    return source.pending;
}

void skip(Source& source)
{
    if (source.form == Source::Form::bytes) {
        source.last_taken = std::getc(source.in);
    } else {
        source.last_taken = peek(source);
        source.pending = none_pending;
    }
}

// A short, printable copy of what was read, for the message, and what it
// held that has a name.
struct Shown {
    std::string text;
    bool cut = false; // more was read, or is there to read, than text holds
    bool nul = false; // a NUL byte
    bool beyond_ascii = false;
    const char* mark = nullptr;  // a byte-order mark that is not taken
    bool wide = false;           // the characters are UTF-16 code units
    bool utf16_unmarked = false; // digits and NUL bytes in turn: UTF-16 without a mark
};

constexpr std::size_t shown_limit = 24;

void keep_for_message(Shown& shown, int c)
{
    if (shown.text.size() >= shown_limit) {
        shown.cut = true;
        return;
    }
    const bool odd = (c & odd_byte) != 0;
    c &= ~odd_byte;
    shown.nul = shown.nul || c == 0;
    shown.beyond_ascii = shown.beyond_ascii || (c >= 0x80 && !odd);
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && !odd) {
        shown.text += static_cast<char>(c);
        return;
    }
    static const char hex[] = "0123456789abcdef";
    const bool unit = shown.wide && !odd; // a UTF-16 character
    shown.text += unit ? "\\u" : "\\x";
    for (int shift = unit ? 12 : 4; shift >= 0; shift -= 4) {
        shown.text += hex[(c >> shift) & 0xf];
    }
}

std::string quoted(const Shown& shown) { return "\"" + shown.text + (shown.cut ? "...\"" : "\""); }

// The words for what the message shows, where they help.
std::string named(const Shown& shown)
{
    if (shown.utf16_unmarked) {
        return " (it looks like UTF-16 text saved without a byte-order mark; save the count "
               "as ASCII or UTF-8 text, or as UTF-16 with its byte-order mark, as PowerShell's "
               "> does)";
    }
    if (shown.mark != nullptr) {
        return std::string(" (it begins with ") + shown.mark +
               ", a form of text the count cannot be read from)";
    }
    if (shown.nul) {
        return " (it holds a NUL byte)";
    }
    if (shown.beyond_ascii) {
        return " (it holds characters beyond ASCII)";
    }
    return {};
}

// The refusal of input that could not be read, in the system's words.
CountReading unreadable(int error)
{
    return CountReading{
        std::nullopt, std::string("could not read standard input: ") + std::strerror(error), false};
}

CountReading refuse(Source& source, const std::string& what)
{
    if (std::ferror(source.in)) {
        return unreadable(errno);
    }
    // Where the reading stopped: at the end of the input, and the line
    // typed (if any) has no line end.
    const bool ended_mid_line = peek(source) == EOF && source.last_taken != '\n';
    return CountReading{std::nullopt, std::string(source.expected) + ", but " + what,
                        ended_mid_line};
}

// The refusal of what was read, shown, where it is not a number.
CountReading refuse_not_a_number(Source& source, const Shown& shown)
{
    return refuse(source, "read " + quoted(shown) + ", which is not a number" + named(shown));
}

// Copies the rest of a token that is not a number into the message, without
// reading far: standard input may be endless.
void keep_rest_of_token(Source& source, Shown& shown)
{
    for (;;) {
        const int c = peek(source);
        if (c == EOF || is_classic_space(c)) {
            return;
        }
        if (shown.text.size() >= shown_limit) {
            shown.cut = true;
            return;
        }
        keep_for_message(shown, c);
        skip(source);
    }
}

// Takes the byte-order mark at the start of the input, if any, and sets the
// form the rest is read in. The bytes of a mark that is not taken, and the
// bytes read to tell, are kept for the message; they are then no number, and
// true says that the count is refused.
bool take_byte_order_mark(Source& source, Shown& shown)
{
    std::FILE* in = source.in;
    const int first = std::getc(in);
    if (first != 0xef && first != 0xff && first != 0xfe && first != 0x00) {
        if (first != EOF) {
            std::ungetc(first, in);
        }
        return false;
    }
    // Reads the bytes that follow, as long as they are those expected;
    // returns how many were.
    int read[4] = {first, EOF, EOF, EOF};
    int length = 1;
    const auto follows = [&](std::initializer_list<int> expected) {
        for (const int wanted : expected) {
            const int c = std::getc(in);
            if (c == EOF) {
                return false;
            }
            read[length++] = c;
            if (c != wanted) {
                return false;
            }
        }
        return true;
    };
    if (first == 0xef && follows({0xbb, 0xbf})) {
        return false; // UTF-8: the rest is read as it is
    }
    if (first == 0xfe && follows({0xff})) {
        source.form = Source::Form::utf16_big_endian;
        return false;
    }
    if (first == 0xff && follows({0xfe})) {
        const int third = std::getc(in);
        if (third != 0) {
            if (third != EOF) {
                std::ungetc(third, in);
            }
            source.form = Source::Form::utf16_little_endian;
            return false;
        }
        read[length++] = third;
        if (follows({0x00})) {
            shown.mark = "a UTF-32 byte-order mark";
        }
    } else if (first == 0x00 && follows({0x00, 0xfe, 0xff})) {
        shown.mark = "a UTF-32 byte-order mark";
    } else if (first == 0x00 && length == 2 && is_digit(read[1])) {
        shown.utf16_unmarked = true; // a digit in big-endian UTF-16
    }
    for (int i = 0; i < length; ++i) {
        keep_for_message(shown, read[i]);
    }
    keep_rest_of_token(source, shown);
    return true;
}

// Reads one count from source, after its byte-order mark; ended is what a
// refusal says where the input holds no number.
CountReading read_number(Source& source, const char* ended)
{
    std::FILE* in = source.in;
    Shown shown;
    shown.wide = source.form != Source::Form::bytes;

    int c = peek(source);
    while (c != EOF && is_classic_space(c)) {
        skip(source);
        c = peek(source);
    }
    if (c == EOF) {
        return refuse(source, ended);
    }

    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        keep_for_message(shown, c);
        skip(source);
        c = peek(source);
    }

    // The magnitude saturates just above what an int can hold, so a number of
    // any length is read in constant space and still known to be too large.
    constexpr std::uint64_t beyond_int = std::uint64_t{INT_MAX} + 2;
    std::uint64_t magnitude = 0;
    bool any_digit = false;
    while (c != EOF && is_digit(c)) {
        any_digit = true;
        keep_for_message(shown, c);
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
        if (magnitude > beyond_int) {
            magnitude = beyond_int;
        }
        skip(source);
        c = peek(source);
    }

    if (!any_digit) {
        keep_rest_of_token(source, shown);
        return refuse_not_a_number(source, shown);
    }
    if (c == 0 && source.form == Source::Form::bytes) {
        // "1", NUL, "2", NUL: little-endian UTF-16 whose mark was left out.
        shown.utf16_unmarked = true;
        keep_rest_of_token(source, shown);
        return refuse_not_a_number(source, shown);
    }
    if (negative) {
        return refuse(source, "read " + quoted(shown) +
                                  (magnitude == 0 ? ", which is zero" : ", which is negative"));
    }
    if (magnitude > std::uint64_t{INT_MAX}) {
        return refuse(source, "read " + quoted(shown) + ", which is too large");
    }
    if (magnitude == 0) {
        return refuse(source, "read " + quoted(shown) + ", which is zero");
    }
    if (std::ferror(in)) {
        // More digits may have followed.
        return unreadable(errno);
    }
    // Digits that end the input without a line end: at a terminal, Ctrl-D
    // or Ctrl-Z left the cursor after them.
    return CountReading{static_cast<int>(magnitude), {}, c == EOF};
}

// Reads up to how_many counts from in, one after the other, a refusal
// saying that expected was expected: the byte-order mark is read once, at
// the start. Stops at the first count that cannot be used, the last of the
// readings.
std::vector<CountReading> read_counts_from(std::FILE* in, const char* expected,
                                           std::size_t how_many)
{
    std::vector<CountReading> readings;
    Source source{in};
    source.expected = expected;
    Shown shown;
    if (take_byte_order_mark(source, shown)) {
        readings.push_back(refuse_not_a_number(source, shown));
        return readings;
    }
    while (readings.size() < how_many) {
        readings.push_back(read_number(
            source, readings.empty() ? "standard input holds no number"
                                     : "standard input ended before it: give one count for "
                                       "each folder, in the order of the folders"));
        if (!readings.back().count) {
            break;
        }
    }
    return readings;
}

// Reads one count from in, a refusal saying that expected was expected.
CountReading read_count_from(std::FILE* in, const char* expected)
{
    return read_counts_from(in, expected, 1).front();
}

} // namespace

CountReading read_count(std::FILE* in) { return read_count_from(in, expected_text); }

std::vector<CountReading> read_counts(std::FILE* in, std::size_t how_many)
{
    return read_counts_from(in, expected_text, how_many);
}

CountReading read_typed_count(std::FILE* in, int offered)
{
    int c = std::getc(in);
    while (c == ' ' || c == '\t' || c == '\r') {
        c = std::getc(in);
    }
    if (c == EOF) {
        CountReading ended{std::nullopt, std::string(expected_typed_text) + ", but the input ended",
                           true};
        ended.input_ended = true;
        return ended;
    }
    if (c == '\n') {
        return offered > 0
                   ? CountReading{offered, {}, false}
                   : CountReading{std::nullopt,
                                  std::string(expected_typed_text) + ", but the line was empty",
                                  false};
    }
    std::ungetc(c, in);
    CountReading reading = read_count_from(in, expected_typed_text);
    // The rest of the line typed goes with it, so that the next question
    // reads the next line.
    do {
        c = std::getc(in);
    } while (c != EOF && c != '\n');
    reading.input_ended = c == EOF;
    reading.ended_mid_line = reading.input_ended;
    return reading;
}
