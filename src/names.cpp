// The run's names, written and read.

#include "names.hpp"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::string_view extension_of(Side side) { return side == Side::input ? ".in" : ".out"; }

template <std::size_t size>
std::size_t write_text(char* out, const char (&text)[size])
{
    std::memcpy(out, text, size - 1);
    return size - 1;
}

std::size_t write_extension(char* out, Side side)
{
    return side == Side::input ? write_text(out, ".in") : write_text(out, ".out");
}

// Writes number in decimal; the numbers of a run fit 32 bits, whose
// arithmetic is the cheaper.
template <typename Number>
std::size_t write_digits(char* out, Number number)
{
    std::size_t length = 1;
    for (Number rest = number; rest >= 10; rest /= 10) {
        ++length;
    }
    for (std::size_t i = length; i-- > 0; number /= 10) {
        out[i] = static_cast<char>('0' + number % 10);
    }
    return length;
}

std::size_t write_number(char* out, PairNumber number)
{
    return number <= UINT32_MAX ? write_digits(out, static_cast<std::uint32_t>(number))
                                : write_digits(out, number);
}

} // namespace

namespace {

// A pair's number in decimal, written once for both of a file's names.
struct Digits {
    char text[20];
    std::size_t length;
};

Digits digits_of(PairNumber pair)
{
    Digits digits{};
    digits.length = write_number(digits.text, pair);
    return digits;
}

std::size_t write_name_with(char* out, RunFile file, NameKind kind, const Digits& digits)
{
    std::size_t length = 0;
    if (kind == NameKind::new_name) {
        out[length++] = '.';
    } else if (file.pair == 1) {
        return write_text(out, "sample") + write_extension(out + 6, file.side);
    } else {
        length += write_text(out, "test");
    }
    for (std::size_t i = 0; i < digits.length; ++i) {
        out[length++] = digits.text[i];
    }
    return length + write_extension(out + length, file.side);
}

} // namespace

std::size_t write_name(char* out, RunFile file, NameKind kind)
{
    return write_name_with(out, file, kind, digits_of(file.pair));
}

std::size_t name_length(RunFile file, NameKind kind)
{
    char name[name_room];
    return write_name(name, file, kind);
}

std::string old_name(RunFile file)
{
    char name[name_room];
    return std::string(name, write_name(name, file, NameKind::old_name));
}

std::string new_name(RunFile file)
{
    char name[name_room];
    return std::string(name, write_name(name, file, NameKind::new_name));
}

std::string name_before(RunFile file, Direction direction)
{
    char name[name_room];
    return std::string(name, write_name(name, file, kind_before(direction)));
}

std::string name_after(RunFile file, Direction direction)
{
    char name[name_room];
    return std::string(name, write_name(name, file, kind_after(direction)));
}

std::size_t format_rename_command(char (&buffer)[command_buffer_size], RunFile file,
                                  Direction direction)
{
    const Digits digits = digits_of(file.pair);
    std::size_t length = write_text(buffer, "ren ");
    length += write_name_with(buffer + length, file, kind_before(direction), digits);
    buffer[length++] = ' ';
    length += write_name_with(buffer + length, file, kind_after(direction), digits);
    buffer[length] = '\0';
    return length;
}

namespace {

char lower_case(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// What comparing text with the expected spelling found: the same, the same
// but for case, or different.
enum class Match { same, case_differs, differs };

Match compare(std::string_view text, std::string_view expected)
{
    if (text.size() != expected.size()) {
        return Match::differs;
    }
    Match match = Match::same;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != expected[i]) {
            if (lower_case(text[i]) != expected[i]) {
                return Match::differs;
            }
            match = Match::case_differs;
        }
    }
    return match;
}

// Takes ".in" or ".out" as the whole of rest.
bool parse_extension(std::string_view rest, Side& side, Match& match)
{
    // As the run writes them, first: nearly every name read is one of those.
    if (rest == ".in" || rest == ".out") {
        side = rest == ".in" ? Side::input : Side::output;
        match = Match::same;
        return true;
    }
    for (const Side candidate : {Side::input, Side::output}) {
        const Match m = compare(rest, extension_of(candidate));
        if (m != Match::differs) {
            side = candidate;
            match = m;
            return true;
        }
    }
    return false;
}

// Takes the decimal digits at the start of text; false when there are none,
// or too many.
bool take_number(std::string_view& text, PairNumber& number, bool& leading_zero)
{
    std::size_t length = 0;
    number = 0;
    const std::size_t most = std::min(text.size(), most_digits + 1);
    for (; length < most; ++length) {
        const unsigned digit = static_cast<unsigned char>(text[length]) - unsigned{'0'};
        if (digit > 9) {
            break;
        }
        number = number * 10 + digit;
    }
    if (length > most_digits) {
        return false;
    }
    leading_zero = length > 1 && text[0] == '0';
    text.remove_prefix(length);
    return length > 0;
}

} // namespace

bool parse_run_name(std::string_view name, bool ignore_case, RunName& found)
{
    Side side = Side::input;
    Match match = Match::same;
    if (!name.empty() && name[0] == '.') {
        if (read_exact_run_name(name, found)) {
            return true;
        }
        // New names are the run's only as the run writes them.
        std::string_view rest = name.substr(1);
        PairNumber number = 0;
        bool leading_zero = false;
        if (!take_number(rest, number, leading_zero) || leading_zero || number < 1 ||
            !parse_extension(rest, side, match) || (match == Match::case_differs && !ignore_case)) {
            return false;
        }
        found = RunName{RunFile{number, side}, NameKind::new_name, Spelling::exact};
        return true;
    }
    const char first = lower_case(name.empty() ? '\0' : name[0]);
    if (first != 's' && first != 't') {
        return false;
    }
    const Match sample = first == 's' ? compare(name.substr(0, 6), "sample") : Match::differs;
    if (sample != Match::differs && parse_extension(name.substr(6), side, match)) {
        const bool case_differs = sample == Match::case_differs || match == Match::case_differs;
        found = RunName{RunFile{1, side}, NameKind::old_name,
                        case_differs && !ignore_case ? Spelling::other_case : Spelling::exact};
        return true;
    }
    const Match test = compare(name.substr(0, 4), "test");
    if (test == Match::differs) {
        return false;
    }
    std::string_view rest = name.substr(4);
    PairNumber number = 0;
    bool leading_zero = false;
    if (!take_number(rest, number, leading_zero) || number < 2 ||
        !parse_extension(rest, side, match)) {
        return false;
    }
    const bool case_differs = test == Match::case_differs || match == Match::case_differs;
    found = RunName{RunFile{number, side}, NameKind::old_name,
                    leading_zero                   ? Spelling::leading_zeros
                    : case_differs && !ignore_case ? Spelling::other_case
                                                   : Spelling::exact};
    return true;
}

bool parse_new_name_near_miss(std::string_view name, bool ignore_case, RunName& found)
{
    if (name.empty() || name[0] != '.') {
        return false;
    }
    std::string_view rest = name.substr(1);
    PairNumber number = 0;
    bool leading_zero = false;
    Side side = Side::input;
    Match match = Match::same;
    if (!take_number(rest, number, leading_zero) || number < 1 ||
        !parse_extension(rest, side, match)) {
        return false;
    }
    const bool other_case = match == Match::case_differs && !ignore_case;
    if (!leading_zero && !other_case) {
        return false; // the new name itself, or no name of the run
    }
    found = RunName{RunFile{number, side}, NameKind::new_name,
                    leading_zero ? Spelling::leading_zeros : Spelling::other_case};
    return true;
}
