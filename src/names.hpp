// The run's names: a file of the run is one side (.in or .out) of one pair;
// it has an old name (sample.in, test12.out) and a new name (.1.in, .12.out).
// Every name the program writes is made here, and every folder entry is read
// into a pair and side here.
#pragma once

#include <cstddef>
#include <cstdint>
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

// Room for one command line. The longest, for the output file of pair
// 2147483647, takes 38 characters.
constexpr std::size_t command_buffer_size = 100;

// Writes the command that renames file, "ren OLD NEW", into buffer, NUL
// terminated, and returns its length.
std::size_t format_rename_command(char (&buffer)[command_buffer_size], RunFile file);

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

// Returns true when name is one of the run's names written exactly as the
// run writes it (sample.in, test12.out, .12.in), and says which; false says
// nothing of other names, which parse_run_name reads. It reads the name in
// one pass, and is inline: a folder of a run is mostly such names, and
// reading it should cost little more than looking at them.
inline bool read_exact_run_name(std::string_view name, RunName& found)
{
    const std::size_t size = name.size();
    if (size < 5 || size > 26) {
        return false;
    }
    std::size_t at = 0;
    NameKind kind = NameKind::old_name;
    if (name[0] == '.') {
        kind = NameKind::new_name;
        at = 1;
    } else if (name[0] == 't' && name[1] == 'e' && name[2] == 's' && name[3] == 't') {
        at = 4;
    } else if (name.substr(0, 7) == "sample.") {
        const std::string_view extension = name.substr(7);
        if (extension == "in" || extension == "out") {
            found = RunName{RunFile{1, extension == "in" ? Side::input : Side::output},
                            NameKind::old_name, Spelling::exact};
            return true;
        }
        return false;
    } else {
        return false;
    }
    // At least one digit without a leading zero and at most most_digits,
    // then .in or .out.
    const std::size_t first = at;
    if (at >= size || name[at] == '0') {
        return false;
    }
    PairNumber number = 0;
    for (unsigned digit = 0; at < size && (digit = static_cast<unsigned char>(name[at]) - '0') <= 9;
         ++at) {
        number = number * 10 + digit;
    }
    if (at == first || at - first > most_digits || size - at < 3 || name[at] != '.' ||
        (kind == NameKind::old_name && number < 2)) {
        return false;
    }
    const std::size_t rest = size - at;
    if (rest == 3 && name[at + 1] == 'i' && name[at + 2] == 'n') {
        found = RunName{RunFile{number, Side::input}, kind, Spelling::exact};
        return true;
    }
    if (rest == 4 && name[at + 1] == 'o' && name[at + 2] == 'u' && name[at + 3] == 't') {
        found = RunName{RunFile{number, Side::output}, kind, Spelling::exact};
        return true;
    }
    return false;
}
