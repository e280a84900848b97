// The run's names: a file of the run is one side (.in or .out) of one pair;
// it has an old name (sample.in, test12.out) and a new name (.1.in, .12.out).
// Every name the program writes is made here, and every folder entry is read
// into a pair and side here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// A pair's number: 1 is the sample pair, 2 and up the test pairs. A folder's
// names may carry numbers above any count, so it is wider than the count.
using PairNumber = std::uint64_t;

// The side of a pair: its input file or its output file.
enum class Side { input, output };

// One file of the run.
struct RunFile {
    PairNumber pair = 1;
    Side side = Side::input;
};

inline bool operator==(RunFile a, RunFile b) { return a.pair == b.pair && a.side == b.side; }

// Which of a file's two names: the old one it has before the run
// (sample.in, test12.out) or the new one the run gives it (.1.in, .12.out).
enum class NameKind { old_name, new_name };

// Which way a run renames: forward, each file from its old name to its new
// one, or back (an undo), from its new name to its old one.
enum class Direction { forward, back };

// The kind of name a file has before a run in direction, and after it.
constexpr NameKind kind_before(Direction direction)
{
    return direction == Direction::forward ? NameKind::old_name : NameKind::new_name;
}
constexpr NameKind kind_after(Direction direction)
{
    return direction == Direction::forward ? NameKind::new_name : NameKind::old_name;
}

// The longest name of the run, "test" + 20 digits + ".out", fits this.
constexpr std::size_t name_room = 32;

// Writes file's old or new name, as kind says, to out, which has room for
// name_room characters; returns its length. No terminating NUL is written.
std::size_t write_name(char* out, RunFile file, NameKind kind);

// Returns the length of file's old or new name, as kind says.
std::size_t name_length(RunFile file, NameKind kind);

// Returns the old name of file: sample.in, test12.out.
std::string old_name(RunFile file);

// Returns the new name of file: .1.in, .12.out.
std::string new_name(RunFile file);

// Returns the name file has before a run in direction, and after it.
std::string name_before(RunFile file, Direction direction);
std::string name_after(RunFile file, Direction direction);

// Room for one command line. The longest, for the output file of pair
// 2147483647, takes 38 characters.
constexpr std::size_t command_buffer_size = 100;

// Writes the command that renames file in direction, "ren OLD NEW" going
// forward and "ren NEW OLD" going back, into buffer, NUL terminated, and
// returns its length.
std::size_t format_rename_command(char (&buffer)[command_buffer_size], RunFile file,
                                  Direction direction = Direction::forward);

// How a folder entry read as an old name is spelt: exactly as the run
// writes it, or as a near miss, a name only like it, which the run does not
// rename but a refusal names.
enum class Spelling {
    exact,
    leading_zeros, // its number has leading zeros: test03.in
    other_case,    // it differs in case, where case matters: Test3.in
};

// The most digits a number of a name read as the run's may have, leading
// zeros included; a longer number is no name of the run.
constexpr std::size_t most_digits = 18;

// A folder entry read as one of the run's names: old names (sample.in,
// testK.in) and new names (.K.in).
struct RunName {
    RunFile file;
    NameKind kind = NameKind::old_name;
    Spelling spelling = Spelling::exact; // new names are the run's only when exact
};

// Returns true when name is one of the run's names, or a near miss of an old
// name, and says which.
bool parse_run_name(std::string_view name, bool ignore_case, RunName& found);

// Returns true when name is a near miss of a new name: its number written
// with leading zeros (.03.in) or, where case matters, its letters in other
// case (.3.IN); found says which file's, and how.
bool parse_new_name_near_miss(std::string_view name, bool ignore_case, RunName& found);

// The four bytes at text as one word, in the machine's order.
inline std::uint32_t word_at(const char* text)
{
    std::uint32_t word = 0;
    std::memcpy(&word, text, sizeof word);
    return word;
}

// Reads count digits (1 to most_digits) at digits into number; false where
// any is not a digit. Up to eight are read at once, as one word, which the
// name has room for: the digits are followed by ".in" or ".out".
inline bool read_digits(const char* digits, std::size_t count, PairNumber& number)
{
    if (count > 8) {
        number = 0;
        for (std::size_t at = 0; at < count; ++at) {
            const unsigned digit =
                static_cast<unsigned char>(digits[at]) - static_cast<unsigned>('0');
            if (digit > 9) {
                return false;
            }
            number = number * 10 + digit;
        }
        return true;
    }
    // The first digit in the lowest byte: four bytes where there are up to
    // four digits (and three more bytes after them), otherwise eight.
    std::uint64_t word = 0;
    if (count <= 4) {
        word = word_at(digits);
    } else {
        std::memcpy(&word, digits, sizeof word);
    }
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    word = count <= 4 ? std::uint64_t{__builtin_bswap32(static_cast<std::uint32_t>(word))}
                      : __builtin_bswap64(word);
#endif
    // The digits to the top bytes, the bytes below them '0': eight digits.
    const unsigned shift = static_cast<unsigned>(8 - count) * 8;
    const std::uint64_t zeros = 0x3030303030303030;
    word = word << shift | (zeros & ~(~std::uint64_t{0} << shift));
    // Every byte from '0' to '9': its high half 3, and still 3 once 6 is added.
    constexpr std::uint64_t high_halves = 0xF0F0F0F0F0F0F0F0;
    if (((word & high_halves) | ((word + 0x0606060606060606) & high_halves) >> 4) !=
        0x3333333333333333) {
        return false;
    }
    // Pairs of digits, then fours, then the eight, by multiplying.
    word -= zeros;
    word = word * 10 + (word >> 8);
    constexpr std::uint64_t low_bytes = 0x000000FF000000FF;
    word = ((word & low_bytes) * (100 + (std::uint64_t{1000000} << 32)) +
            ((word >> 16) & low_bytes) * (1 + (std::uint64_t{10000} << 32))) >>
           32;
    number = word;
    return true;
}

// Returns true when name is one of the run's names written exactly as the
// run writes it (sample.in, test12.out, .12.in), and says which; false says
// nothing of other names, which parse_run_name reads. It is inline, and
// reads the extension first, so that the digits between are read in a loop
// of known length: a folder of a run is mostly such names, and reading it
// should cost little more than looking at them.
inline bool read_exact_run_name(std::string_view name, RunName& found)
{
    const std::size_t size = name.size();
    if (size < 5 || size > 26) {
        return false;
    }
    const char* text = name.data();
    // Both extensions are looked at in the name's last four bytes, as one
    // word, without a branch between them: in a folder's order .in and .out
    // come as if at random, and a guess at which comes next would be wrong
    // half the time.
    const std::uint32_t last = word_at(text + size - 4);
    const unsigned input = (last & word_at("\0\xff\xff\xff")) == word_at("\0.in");
    const unsigned output = last == word_at(".out");
    if ((input | output) == 0) {
        return false;
    }
    const Side side = output != 0 ? Side::output : Side::input;
    const std::size_t end = size - 3 - output; // where the extension's dot is
    std::size_t at = 0;
    NameKind kind = NameKind::old_name;
    if (text[0] == '.') {
        kind = NameKind::new_name;
        at = 1;
    } else if (std::memcmp(text, "test", 4) == 0) {
        at = 4;
    } else if (end == 6 && std::memcmp(text, "sample", 6) == 0) {
        found = RunName{RunFile{1, side}, NameKind::old_name, Spelling::exact};
        return true;
    } else {
        return false;
    }
    // At least one digit without a leading zero and at most most_digits.
    if (end <= at || end - at > most_digits || text[at] == '0') {
        return false;
    }
    PairNumber number = 0;
    if (!read_digits(text + at, end - at, number)) {
        return false;
    }
    if (kind == NameKind::old_name && number < 2) {
        return false;
    }
    found = RunName{RunFile{number, side}, kind, Spelling::exact};
    return true;
}
