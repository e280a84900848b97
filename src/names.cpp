// The run's names, written and read.

#include "names.hpp"

#include <array>
#include <cstring>

namespace {

// The array size counts the literal's terminating NUL, so one less is copied and returned. Names
// are built by adding up these lengths and carry no NUL of their own.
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
    // Starting at 1 gives the number 0 its one digit. The length has to be known first because the
    // digits come out last to first: 120 has length 3, and 0, 2 and 1 go to out[2], out[1] and
    // out[0].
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
    // Twenty digits hold the largest 64-bit number, 18446744073709551615. There is no NUL, so text
    // is read only up to length.
    char text[20];
    std::size_t length;
};

Digits digits_of(PairNumber pair)
{
    Digits digits{};
    digits.length = write_number(digits.text, pair);
    return digits;
}

std::size_t write_view(char* out, std::string_view text)
{
    std::memcpy(out, text.data(), text.size());
    return text.size();
}

// An old name of a layout other than the plain one: its zeros, its number,
// and its side's extension as the file spells it.
std::size_t write_layout_name(char* out, RunFile file, const Digits& digits)
{
    const LayoutRow& row = row_of(file.layout);
    std::size_t length = 0;
    // The zeros are kept apart from the number, so 007.a is written from zeros = 2 and pair 7.
    // Nothing here checks the room in out: zeros and digits together must fit name_room, as they
    // do for a name read with at most most_digits digits.
    for (std::uint8_t zero = 0; zero < file.zeros; ++zero) {
        out[length++] = '0';
    }
    for (std::size_t i = 0; i < digits.length; ++i) {
        out[length++] = digits.text[i];
    }
    const std::string_view extension = file.side == Side::input ? row.input_extension
                                       : file.other_answer      ? row.other_answer_extension
                                                                : row.answer_extension;
    return length + write_view(out + length, extension);
}

std::size_t write_name_with(char* out, RunFile file, NameKind kind, const Digits& digits)
{
    std::size_t length = 0;
    // Only old names depend on the layout. New names are built below for every layout alike, so
    // polygon's 1.a becomes .1.out.
    if (kind == NameKind::old_name && file.layout != Layout::plain) {
        return write_layout_name(out, file, digits);
    }
    if (kind == NameKind::new_name) {
        out[length++] = '.';
    } else if (file.pair == 1) {
        // The extension goes to the fixed offset 6, the length of "sample", because the two
        // operands of + may be evaluated in either order. They write separate parts of out, so the
        // order does not matter.
        return write_text(out, "sample") + write_extension(out + 6, file.side);
    } else {
        length += write_text(out, "test");
        for (std::uint8_t zero = 0; zero < file.zeros; ++zero) {
            out[length++] = '0';
        }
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

std::size_t leading_zeros_of(std::string_view name, RunFile file)
{
    // With the zeros cleared in this local copy, name_length gives the unpadded length, and what
    // name has beyond it is its zeros: test002.in has 10 characters and test2.in has 8, so 2.
    file.zeros = 0;
    const std::size_t plain = name_length(file, NameKind::old_name);
    return name.size() > plain ? name.size() - plain : 0;
}

namespace {

// Every layout, the plain one first; --from takes those after it.
constexpr std::array<LayoutRow, 3> layouts{{
    {Layout::plain, "", 2, ".in", ".out", ""},
    {Layout::polygon, "polygon", 1, "", ".a", ""},
    {Layout::numbered, "numbered", 1, ".in", ".out", ".ans"},
}};

// True where text is extension, in any case where ignore_case says so;
// case_differs is set where it is only in another case.
bool is_extension(std::string_view text, std::string_view extension, bool& case_differs)
{
    // case_differs is written only on a match, so a failed try leaves the caller's value as it
    // was.
    if (text.size() != extension.size()) {
        return false;
    }
    bool differs = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char a = text[i];
        const char b = extension[i];
        if (a == b) {
            continue;
        }
        // Only a letter may differ, and only in the bit 0x20 that separates its cases. The dot has
        // to match exactly.
        const bool letter = (b >= 'a' && b <= 'z');
        if (!letter || (a | 0x20) != b) {
            return false;
        }
        differs = true;
    }
    case_differs = differs;
    return true;
}

} // namespace

// Skips the plain row, which must therefore stay first in the table.
const LayoutRow* layouts_begin() { return layouts.data() + 1; }
const LayoutRow* layouts_end() { return layouts.data() + layouts.size(); }

// The enumerator's value is the index, so the table's rows must keep the order of enum Layout.
const LayoutRow& row_of(Layout layout) { return layouts[static_cast<std::size_t>(layout)]; }

bool layout_named(std::string_view name, Layout& layout)
{
    for (const LayoutRow* row = layouts_begin(); row != layouts_end(); ++row) {
        if (row->name == name) {
            layout = row->layout;
            return true;
        }
    }
    return false;
}

bool parse_layout_old_name(std::string_view name, Layout layout, bool ignore_case, RunName& found)
{
    const LayoutRow& row = row_of(layout);
    std::size_t digits = 0;
    while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') {
        ++digits;
    }
    // Eighteen digits stay below 10^18, so the 64-bit sum built further down cannot overflow.
    if (digits == 0 || digits > most_digits) {
        return false;
    }
    const std::string_view rest = name.substr(digits);
    RunFile file;
    file.layout = layout;
    bool case_differs = false;
    // An empty extension matches an empty rest: in the polygon layout the bare name 12 is the
    // input of pair 12.
    if (is_extension(rest, row.input_extension, case_differs)) {
        file.side = Side::input;
    } else if (is_extension(rest, row.answer_extension, case_differs)) {
        file.side = Side::output;
    } else if (!row.other_answer_extension.empty() &&
               is_extension(rest, row.other_answer_extension, case_differs)) {
        file.side = Side::output;
        file.other_answer = true;
    } else {
        return false;
    }
    PairNumber number = 0;
    std::size_t zeros = 0;
    for (std::size_t at = 0; at < digits; ++at) {
        // Counts zeros before the first other digit, but never the last digit, which is the number
        // itself: 007 has two, 100 none, and a lone 0 none.
        if (number == 0 && name[at] == '0' && at + 1 < digits) {
            ++zeros;
        }
        number = number * 10 + static_cast<unsigned>(name[at] - '0');
    }
    // Refuses 0, 00 and the like, leaving found untouched.
    if (number < row.first_pair) {
        return false;
    }
    file.pair = number;
    file.zeros = static_cast<std::uint8_t>(zeros);
    // A difference in case that matters is reported ahead of padding, so 01.A is other_case there,
    // and leading_zeros where case is ignored.
    found = RunName{file, NameKind::old_name,
                    case_differs && !ignore_case ? Spelling::other_case
                    : zeros != 0                 ? Spelling::leading_zeros
                                                 : Spelling::exact};
    return true;
}

std::size_t name_length(RunFile file, NameKind kind)
{
    // The name is really written, to a scratch buffer, so the length cannot drift from what
    // write_name produces.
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
    // Both names share one set of digits. Pair 12's input gives "ren test12.in .12.in", and the 20
    // returned leaves out the NUL. Going back, the old name takes its zeros and extension from
    // file, since the new name shows neither padding nor layout.
    const Digits digits = digits_of(file.pair);
    std::size_t length = write_text(buffer, "ren ");
    length += write_name_with(buffer + length, file, kind_before(direction), digits);
    buffer[length++] = ' ';
    length += write_name_with(buffer + length, file, kind_after(direction), digits);
    buffer[length] = '\0';
    return length;
}
