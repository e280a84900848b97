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

// How a folder's old names are spelt: the plain layout (sample.in,
// testK.in, testK.out, K from 2), polygon (K and K.a, K from 1) or
// numbered (K.in and K.out or K.ans, K from 1). Its row in the table of
// layouts (names.cpp) says how its names are read and written.
enum class Layout : std::uint8_t { plain, polygon, numbered };

// One file of the run.
struct RunFile {
    PairNumber pair = 1;
    Side side = Side::input;
    // How many leading zeros its old name is spelt with, where those are
    // taken (--zeros, or a layout whose numbers may be padded): test02.in
    // and 01.a have one. Never part of what file it is.
    std::uint8_t zeros = 0;
    // The layout its old name is spelt in.
    Layout layout = Layout::plain;
    // Whether an answer's old name has its layout's second extension
    // (numbered: 1.ans, not 1.out). Never part of what file it is.
    bool other_answer = false;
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

// One layout's row: the name --from takes it by (empty for the plain one,
// which is taken without it), the first pair its numbers name, the input's
// extension ("" for none) and the answer's, with a second spelling of it
// where the layout has one.
struct LayoutRow {
    Layout layout;
    std::string_view name;
    PairNumber first_pair;
    std::string_view input_extension;
    std::string_view answer_extension;
    std::string_view other_answer_extension;
};

// The layouts taken by --from, in the order the usage names them.
const LayoutRow* layouts_begin();
const LayoutRow* layouts_end();

// Returns the row of layout.
const LayoutRow& row_of(Layout layout);

// Returns the layout --from names as name, or false where none is.
bool layout_named(std::string_view name, Layout& layout);

// Reads name as an old name of layout (not the plain one): K with its
// row's extensions, K from its first pair, its digits at most most_digits;
// found says which file (with its zeros and the answer's spelling), and
// its spelling: exact, leading_zeros where its number is padded (01.a), or
// other_case where an extension differs in case and case matters.
struct RunName;
bool parse_layout_old_name(std::string_view name, Layout layout, bool ignore_case, RunName& found);

// Writes file's old or new name, as kind says, to out, which has room for
// name_room characters; returns its length. No terminating NUL is written.
// An old test name has file.zeros leading zeros before its number.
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

// How many leading zeros a name read as an old name with leading zeros
// (test002.in) has before its number: its digits less the number's own.
std::size_t leading_zeros_of(std::string_view name, RunFile file);

// A folder entry read as one of the run's names: old names (sample.in,
// testK.in) and new names (.K.in).
struct RunName {
    RunFile file;
    NameKind kind = NameKind::old_name;
    Spelling spelling = Spelling::exact; // new names are the run's only when exact
};

// Reading a name: inline, since a folder's reading hands every entry's name
// to parse_run_name, and should cost little more than looking at them.

// The four bytes at text as one word, in the machine's order.
inline std::uint32_t word_at(const char* text)
{
    std::uint32_t word = 0;
    std::memcpy(&word, text, sizeof word);
    return word;
}

// What a name is made of, where it has the form of one of the run's names in
// any case: a prefix ("." for a new name, "test" or "sample" for an old one,
// in any case), a number (none for the sample), and ".in" or ".out".
struct NameParts {
    RunFile file;
    NameKind kind = NameKind::old_name;
    bool leading_zero = false; // its number has more than one digit, the first 0
    bool case_differs = false; // a letter of it differs in case from the run's
};

// Reads name into parts; false where it has no such form. Every letter of
// the run's names has its case in one bit (0x20), so a name's letters are
// compared as one word with that bit set, and the dots as they are, without
// a branch between .in and .out: in a folder's order they come as if at
// random.
inline bool read_name_parts(std::string_view name, NameParts& parts)
{
    const std::size_t size = name.size();
    if (size < 5) { // the shortest is ".1.in"
        return false;
    }
    const char* const text = name.data();
    const std::uint32_t last = word_at(text + size - 4);
    const std::uint32_t before_in = word_at("\0\xff\xff\xff"); // the byte before ".in" left out
    const unsigned input = ((last | word_at("\0\0\x20\x20")) & before_in) == word_at("\0.in");
    const unsigned output = (last | word_at("\0\x20\x20\x20")) == word_at(".out");
    if (input + output == 0) {
        return false;
    }
    parts.file.side = output != 0 ? Side::output : Side::input;
    // An extension in the run's own case is one of the two exactly.
    parts.case_differs = ((static_cast<unsigned>((last & before_in) == word_at("\0.in")) |
                           static_cast<unsigned>(last == word_at(".out"))) == 0);
    const std::size_t end = size - 3 - output; // where the extension's dot is
    std::size_t at = 0;
    if (text[0] == '.') {
        parts.kind = NameKind::new_name;
        at = 1;
    } else if ((word_at(text) | word_at("\x20\x20\x20\x20")) == word_at("test")) {
        parts.kind = NameKind::old_name;
        parts.case_differs = parts.case_differs || word_at(text) != word_at("test");
        at = 4;
    } else if (end == 6 && (word_at(text) | word_at("\x20\x20\x20\x20")) == word_at("samp") &&
               (text[4] | 0x20) == 'l' && (text[5] | 0x20) == 'e') {
        parts.file.pair = 1;
        parts.kind = NameKind::old_name;
        parts.case_differs = parts.case_differs || std::memcmp(text, "sample", 6) != 0;
        return true;
    } else {
        return false;
    }
    // One digit at least, and at most most_digits.
    if (end <= at || end - at > most_digits) {
        return false;
    }
    parts.leading_zero = end - at > 1 && text[at] == '0';
    PairNumber number = 0;
    for (std::size_t digit_at = at; digit_at < end; ++digit_at) {
        const unsigned digit = static_cast<unsigned char>(text[digit_at]) - unsigned{'0'};
        if (digit > 9) {
            return false;
        }
        number = number * 10 + digit;
    }
    parts.file.pair = number;
    // The test pairs start at 2, the sample being pair 1; new names at 1.
    return number >= (parts.kind == NameKind::new_name ? 1u : 2u);
}

// Returns true when name is one of the run's names, or a near miss of an old
// name, and says which.
inline bool parse_run_name(std::string_view name, bool ignore_case, RunName& found)
{
    NameParts parts;
    if (!read_name_parts(name, parts)) {
        return false;
    }
    const bool other_case = parts.case_differs && !ignore_case;
    if (parts.kind == NameKind::new_name) {
        // New names are the run's only as the run writes them.
        if (parts.leading_zero || other_case) {
            return false;
        }
        found = RunName{parts.file, NameKind::new_name, Spelling::exact};
        return true;
    }
    found = RunName{parts.file, NameKind::old_name,
                    parts.leading_zero ? Spelling::leading_zeros
                    : other_case       ? Spelling::other_case
                                       : Spelling::exact};
    return true;
}

// Returns true when name is a near miss of a new name: its number written
// with leading zeros (.03.in) or, where case matters, its letters in other
// case (.3.IN); found says which file's, and how.
inline bool parse_new_name_near_miss(std::string_view name, bool ignore_case, RunName& found)
{
    NameParts parts;
    if (!read_name_parts(name, parts) || parts.kind != NameKind::new_name) {
        return false;
    }
    const bool other_case = parts.case_differs && !ignore_case;
    if (!parts.leading_zero && !other_case) {
        return false; // the new name itself
    }
    found = RunName{parts.file, NameKind::new_name,
                    parts.leading_zero ? Spelling::leading_zeros : Spelling::other_case};
    return true;
}
