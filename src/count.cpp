// Reading the test count: formatted extraction of an int, done by hand so
// that every refusal can say what was read.

#include "count.hpp"

#include <climits>
#include <cstdint>

namespace {

constexpr const char* expected_text =
    "expected the test count on standard input: a whole number from 1 to 2147483647";

// The classic locale's white space, which formatted extraction skips.
bool is_classic_space(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// The next byte, left unread; EOF at the end.
int peek(std::FILE* in)
{
    const int c = std::getc(in);
    if (c != EOF) {
        std::ungetc(c, in);
    }
    return c;
}

void skip(std::FILE* in) { std::getc(in); }

// A short, printable copy of what was read, for the message.
struct Shown {
    std::string text;
    bool cut = false; // more was read, or is there to read, than text holds
};

constexpr std::size_t shown_limit = 24;

void keep_for_message(Shown& shown, int c)
{
    if (shown.text.size() >= shown_limit) {
        shown.cut = true;
        return;
    }
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
        shown.text += static_cast<char>(c);
        return;
    }
    static const char hex[] = "0123456789abcdef";
    shown.text += "\\x";
    shown.text += hex[(c >> 4) & 0xf];
    shown.text += hex[c & 0xf];
}

std::string quoted(const Shown& shown)
{
    return "\"" + shown.text + (shown.cut ? "...\"" : "\"");
}

CountReading refuse(const std::string& what)
{
    return CountReading{std::nullopt, std::string(expected_text) + ", but " + what};
}

// Copies the rest of a token that is not a number into the message, without
// reading far: standard input may be endless.
void keep_rest_of_token(std::FILE* in, Shown& shown)
{
    for (;;) {
        const int c = peek(in);
        if (c == EOF || is_classic_space(c)) {
            return;
        }
        if (shown.text.size() >= shown_limit) {
            shown.cut = true;
            return;
        }
        keep_for_message(shown, c);
        skip(in);
    }
}

} // namespace

CountReading read_count(std::FILE* in)
{
    int c = peek(in);
    while (c != EOF && is_classic_space(c)) {
        skip(in);
        c = peek(in);
    }
    if (c == EOF) {
        return refuse("standard input holds no number");
    }

    Shown shown;
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        keep_for_message(shown, c);
        skip(in);
        c = peek(in);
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
        skip(in);
        c = peek(in);
    }

    if (!any_digit) {
        keep_rest_of_token(in, shown);
        return refuse("read " + quoted(shown) + ", which is not a number");
    }
    if (negative) {
        return refuse("read " + quoted(shown) +
                      (magnitude == 0 ? ", which is zero" : ", which is negative"));
    }
    if (magnitude > std::uint64_t{INT_MAX}) {
        return refuse("read " + quoted(shown) + ", which is too large");
    }
    if (magnitude == 0) {
        return refuse("read " + quoted(shown) + ", which is zero");
    }
    return CountReading{static_cast<int>(magnitude), {}};
}
