// The command line: the table of options (each option's spellings, the
// modes it goes with and its help, from which the reading, the usage's
// synopses and options and the refusal of options that do not go together
// are made), the folders, --help and --version. The usage, the version and the refusals of
// arguments are worded here, beside the reading they describe; every other word of the run is the
// report's.

#include "arguments.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace {

// What a call does with each folder: the modes, one bit each, so that an
// option can name the modes it goes with.
enum Mode : unsigned {
    run_mode = 1,   // the count read, the folder converted
    auto_mode = 2,  // --auto: the count taken from the folder
    undo_mode = 4,  // --undo: no count read
    check_mode = 8, // --check: no count read, nothing changed, no line a file
};

constexpr unsigned every_mode = run_mode | auto_mode | undo_mode | check_mode;

// One option of the run: its spellings, the field it sets, the modes it goes
// with and its help; --from alone takes a value. Two options go together
// where they share a mode; an option that chooses a mode goes with that mode
// alone, so that two modes never go together.
struct Option {
    char letter;           // its short spelling (-n), or 0 where it has none
    std::string_view name; // its long spelling (--dry-run)
    bool Arguments::*field;
    unsigned modes;              // the modes it goes with
    bool chooses_mode;           // whether it is the mode's own option
    std::string_view help;       // its words in the usage; a line end starts a line
    std::string_view value = {}; // the word of the value it takes (LAYOUT), or empty for none
    // Whether it says how the old names are spelt: two such options (--zeros
    // and --from, or --from twice) would each read the folder their own way,
    // so they never go together.
    bool spells_old_names = false;
};

// Every option of the run, in the order the usage lists them.
constexpr std::array<Option, 7> options{{
    {'n', "--dry-run", &Arguments::dry_run, run_mode | auto_mode | undo_mode, false,
     "print what the run would do (.info, each command, each\n"
     "file left out or bound to fail) and change nothing"},
    {'v', "--verbose", &Arguments::verbose, run_mode | auto_mode | undo_mode, false,
     "print each file's outcome: renamed 'test2.in' -> '.2.in'"},
    {'a', "--auto", &Arguments::auto_count, auto_mode, true,
     "take each folder's count from the folder: the count the\n"
     "prompt would offer; a folder with none is refused"},
    {'u', "--undo", &Arguments::undo, undo_mode, true,
     "give every numbered file its old name back (.K.in to\n"
     "testK.in, .1.in to sample.in), never replacing a file,\n"
     "then remove .info where it holds what a run writes; no\n"
     "count is read. A file renamed by hand into a numbered\n"
     "name is taken back too; a missing one has nothing to\n"
     "take back"},
    {0, "--check", &Arguments::check, check_mode, true,
     "say whether the folder is ready for the judge (.info\n"
     "holds K and 1000, pairs 1 to K have their new names as\n"
     "regular files, and nothing of a run is left under an\n"
     "old name, above K or as a near miss); nothing changes,\n"
     "no count is read"},
    {0,
     "--zeros",
     &Arguments::zeros,
     every_mode,
     false,
     "take an old name whose number has leading zeros\n"
     "(test02.in) as that pair's; the undo gives plain names",
     {},
     true},
    {0, "--from", &Arguments::from_given, every_mode, false,
     "take the old names as LAYOUT spells them, K from 1, any\n"
     "padding: polygon (K, K.a) or numbered (K.in, K.out or\n"
     "K.ans); the undo gives plain numbers back (K, K.a;\n"
     "K.in, K.out); not with --zeros",
     "LAYOUT", true},
}};

// The modes in the order the usage shows them, each with what it reads
// besides the folders.
constexpr std::array<std::pair<Mode, std::string_view>, 4> mode_lines{{
    {run_mode, " < COUNT..."},
    {auto_mode, ""},
    {undo_mode, ""},
    {check_mode, ""},
}};

// The options given, each with its spelling as it was typed, in the order
// typed.
using Typed = std::vector<std::pair<const Option*, std::string>>;

// The whole argument must match. "/?" counts only when windows is true; elsewhere it is an
// ordinary string, which read_arguments can take as a folder.
bool is_help(std::string_view argument, bool windows)
{
    return argument == "--help" || argument == "-h" || (windows && argument == "/?");
}

const Option* option_of_letter(char letter)
{
    for (const Option& option : options) {
        if (option.letter != 0 && option.letter == letter) {
            return &option;
        }
    }
    return nullptr;
}

// Takes one argument of options into typed: a long option, a short one, or
// short ones together (-nv), each under its own spelling (-n, -v). False,
// taking nothing, for anything else.
bool take_option(std::string_view argument, Typed& typed)
{
    for (const Option& option : options) {
        if (argument == option.name) {
            typed.emplace_back(&option, std::string(argument));
            return true;
        }
    }
    if (argument.size() < 2 || argument[0] != '-' || argument[1] == '-') {
        return false;
    }
    for (const char letter : argument.substr(1)) {
        if (option_of_letter(letter) == nullptr) {
            return false;
        }
    }
    for (const char letter : argument.substr(1)) {
        typed.emplace_back(option_of_letter(letter), std::string{'-', letter});
    }
    return true;
}

// Whether two options typed (each with its spelling, and its value where it
// takes one: "--from polygon", "--from=polygon") say two ways the old names
// are spelt: two such options, or one of them twice with two values.
bool spell_old_names_twice(const Option& a, std::string_view a_typed, const Option& b,
                           std::string_view b_typed)
{
    if (!a.spells_old_names || !b.spells_old_names) {
        return false;
    }
    if (&a != &b) {
        return true;
    }
    const std::size_t value_at = a.name.size() + 1;
    return !a.value.empty() && a_typed.substr(value_at) != b_typed.substr(value_at);
}

// The first two options typed that do not go together, the earlier first;
// none where every option goes with every other.
std::optional<Arguments::Conflict> first_conflict(const Typed& typed)
{
    for (std::size_t later = 1; later < typed.size(); ++later) {
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            const Option& a = *typed[earlier].first;
            const Option& b = *typed[later].first;
            if ((a.modes & b.modes) == 0 ||
                spell_old_names_twice(a, typed[earlier].second, b, typed[later].second)) {
                return Arguments::Conflict{typed[earlier].second, typed[later].second};
            }
        }
    }
    return std::nullopt;
}

// Starts from fresh Arguments, so options and a folder read before the refused argument are not
// carried along. The argument is copied into a string the result owns.
Arguments refusal(std::string_view argument)
{
    Arguments arguments;
    arguments.request = Request::refused;
    arguments.refused = std::string(argument);
    return arguments;
}

// The line of the usage for one option: its spellings, then its help, each
// line of it indented to the help's column.
std::string option_lines(std::string_view spellings, std::string_view help)
{
    constexpr std::size_t column = 17;
    std::string lines = "  " + std::string(spellings);
    lines += std::string(lines.size() + 2 > column ? 2 : column - lines.size(), ' ');
    for (const char c : help) {
        lines += c;
        if (c == '\n') {
            lines += std::string(column, ' ');
        }
    }
    return lines + "\n";
}

// The shorter spelling of an option: -n, or --zeros where it has no
// letter; with the word of its value where it takes one (--from LAYOUT).
std::string short_spelling(const Option& option)
{
    const std::string value = option.value.empty() ? "" : " " + std::string(option.value);
    return (option.letter == 0 ? std::string(option.name) : std::string{'-', option.letter}) +
           value;
}

std::string spellings_of(const Option& option)
{
    return option.letter == 0 ? short_spelling(option)
                              : short_spelling(option) + ", " + std::string(option.name);
}

// The layouts --from takes, as a list: "polygon or numbered".
std::string known_layouts()
{
    std::string list;
    for (const LayoutRow* row = layouts_begin(); row != layouts_end(); ++row) {
        list += (list.empty()               ? ""
                 : row + 1 == layouts_end() ? " and "
                                            : ", ") +
                std::string(row->name);
    }
    return list;
}

// The refusal of --from without a layout it knows.
Arguments layout_refusal(std::string_view given, bool any)
{
    Arguments arguments;
    arguments.request = Request::refused;
    arguments.layout_refused = true;
    arguments.layout_missing = !any;
    arguments.layout_given = std::string(given);
    return arguments;
}

// The usage's first lines: a line for each mode, led by its own option (the
// run has none), with the options that go with it.
std::string synopsis(const std::string& program)
{
    std::string lines;
    for (const auto& [mode, reads] : mode_lines) {
        lines += (lines.empty() ? "Usage: " : "       ") + program;
        for (const Option& option : options) {
            if (option.chooses_mode && option.modes == mode) {
                lines += " " + std::string(option.name);
            }
        }
        for (const Option& option : options) {
            if (!option.chooses_mode && (option.modes & mode) != 0) {
                lines += " [" + short_spelling(option) + "]";
            }
        }
        lines += " [--] [FOLDER...]" + std::string(reads) + "\n";
    }
    return lines + "       " + program + " -h | --help | --version\n";
}

} // namespace

Arguments read_arguments(int argc, const char* const* argv, bool windows)
{
    if (argc == 2 && is_help(argv[1], windows)) {
        Arguments help;
        help.request = Request::help;
        return help;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        Arguments version;
        version.request = Request::version;
        return version;
    }
    // Help or version beside anything else is refused: nothing is acted on
    // that may have been meant otherwise.
    // "--" ends the options: every argument after it, even "--" or one
    // that starts with "-", is a folder.
    Arguments arguments;
    Typed typed;
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!options_ended && argument == "--") {
            options_ended = true;
            continue;
        }
        // --from takes the next argument, or the rest of --from=LAYOUT.
        constexpr std::string_view from = "--from";
        if (!options_ended && argument.substr(0, from.size()) == from &&
            (argument.size() == from.size() || argument[from.size()] == '=')) {
            const bool joined = argument.size() > from.size();
            if (!joined && i + 1 >= argc) {
                return layout_refusal({}, false);
            }
            const std::string_view layout =
                joined ? argument.substr(from.size() + 1) : std::string_view(argv[++i]);
            if (!layout_named(layout, arguments.from)) {
                return layout_refusal(layout, true);
            }
            const auto option = std::find_if(options.begin(), options.end(),
                                             [from](const Option& o) { return o.name == from; });
            // Named with its layout, as typed, where it does not go with
            // another option.
            typed.emplace_back(&*option, std::string(argv[i - (joined ? 0 : 1)]) +
                                             (joined ? "" : " " + std::string(layout)));
            continue;
        }
        if (!options_ended && take_option(argument, typed)) {
            continue;
        }
        const bool asks = !options_ended && (is_help(argument, windows) || argument == "--version");
        const bool option = argument.empty() || (!options_ended && argument[0] == '-');
        if (asks || option) {
            return refusal(asks && i == 1 ? argv[2] : argument);
        }
        arguments.folders.push_back(FolderArgument{std::string(argument), i});
    }
    // Options that do not go together are refused, naming both as typed,
    // once every argument is known to be an option or a folder.
    if (std::optional<Arguments::Conflict> conflict = first_conflict(typed)) {
        Arguments refused;
        refused.request = Request::refused;
        refused.conflict = std::move(*conflict);
        return refused;
    }
    for (const auto& [option, spelling] : typed) {
        arguments.*(option->field) = true;
        if (option->field == &Arguments::dry_run && arguments.dry_run_as_typed.empty()) {
            arguments.dry_run_as_typed = spelling;
        }
    }
    return arguments;
}

std::string usage_text(const std::string& program, bool windows)
{
    std::string usage = synopsis(program);
    usage += "\n"
             "Gives a folder of test cases the judge's numbered names. Started in the\n"
             "folder, or given it as FOLDER, ren reads the test count N (the number of\n"
             "pairs, the sample pair included) from standard input, checks the folder\n"
             "against it, writes .info (N, then the fixed 1000 the judge's layout has\n"
             "there) and renames sample.in/sample.out to .1.in/.1.out and\n"
             "testK.in/testK.out to .K.in/.K.out for K from 2 to N. It never replaces a\n"
             "file, and a folder that holds nothing for the count is left as it is. At\n"
             "a terminal it asks for the count, and offers K where the folder holds\n"
             "pairs 1 to K whole and no name of a pair above K, nor one only like it\n"
             "(test05.in): Enter takes it. Where the folder's old names are all spelt\n"
             "one other way it knows (padded, or another layout), it offers that\n"
             "way's count and names it: Enter takes both. A count typed that cannot\n"
             "be used is asked for again.\n"
             "\n"
             "Given several folders (a contest's tasks), ren works in each in turn, as\n"
             "if started there, and ends with one line for all: their counts come one\n"
             "a folder, in their order, on standard input (all are read before any\n"
             "folder is changed), or at a terminal each folder is asked for in turn.\n"
             "\n"
             "Options:\n";
    for (const Option& option : options) {
        usage += option_lines(spellings_of(option), option.help);
    }
    usage += option_lines("--", "the end of the options: FOLDER may then start with -");
    usage += "\n"
             "Example:\n";
    usage += "  echo 12 | " + program + "\n";
    usage += "  " + program + " --auto A B C     (three task folders, each its own count)\n";
    usage += "\n"
             "Exit status:\n"
             "  0    every file has its new name (renamed now, before, or meanwhile by\n"
             "       something else); after an undo, every file there has its old name,\n"
             "       or there was nothing to undo; with --check, the folder is ready;\n"
             "       or the help or the version was written\n"
             "  1    the run went through, but at least one file was not renamed; each\n"
             "       is named on standard error; an undo also where .info could not be\n"
             "       read or removed; with --check, the folder is not ready\n"
             "  2    nothing was changed: an argument refused, no usable count, a folder\n"
             "       that cannot be read, holds nothing for the count or cannot be\n"
             "       worked in, no file that could be renamed, a file under more than\n"
             "       one old name (--zeros), a .info that cannot be written, a finished\n"
             "       folder whose .info holds another count with names above the\n"
             "       count given, or the help, the version, the preview or the\n"
             "       check's answer that cannot be written\n"
             "  (with -n, the status the run would have, as far as it can be known;\n"
             "  with several folders: 0 where every folder ends as 0, 2 where none was\n"
             "  changed, otherwise 1; with --check: 0 where every folder is ready, 2\n"
             "  where every folder's check ends as 2, otherwise 1; interrupted, even\n"
             "  between two folders or during the last line, the interruption's\n"
             "  status)\n";
    usage += windows ? "  130  interrupted by Ctrl-C, Ctrl-Break or the console closing\n"
                     : "  130  interrupted by Ctrl-C; 143 by SIGTERM, 129 by SIGHUP\n";
    usage += "       (run it again with the same count to finish the folder)\n"
             "\n";
    usage += windows ? "The manual: README.txt beside the program; every rule and line:\n"
                       "REFERENCE.txt beside it.\n"
                     : "The manual: man ren, where ren is installed (after a build, man -l\n"
                       "build/ren.1); every rule and line: /usr/share/doc/ren/reference.md\n"
                       "there, otherwise docs/reference.md in its source.\n";
    return usage;
}

std::string version_text(const char* version)
{
    // The first literal is made a std::string because two char pointers cannot be joined with +.
    return std::string("ren ") + version +
           "\nCopyright (c) 2026 the ren authors. Free software under the MIT License,\n"
           "whose text comes with every copy of ren.\n";
}

std::string why_refused(const Arguments& arguments, const std::string& program)
{
    if (arguments.layout_refused) {
        return (arguments.layout_missing
                    ? std::string("--from needs a layout")
                    : "unknown layout '" + arguments.layout_given + "' for --from") +
               ": ren knows " + known_layouts();
    }
    if (arguments.conflict) {
        return arguments.conflict->earlier + " does not go with " + arguments.conflict->later;
    }
    return "unexpected argument '" + arguments.refused +
           "': ren takes the options -n, -v, -u, -a, --check, --zeros and --from LAYOUT, or -h, "
           "--help or "
           "--version alone, and "
           "the folders to work in, and reads the count from standard input, as in: echo 12 | " +
           program;
}

std::string try_help(const std::string& program)
{
    return "Try '" + program + " --help' for more information.";
}

std::string why_not_a_folder(const std::string& folder, const std::string& reason,
                             const std::string& program, std::string_view countless)
{
    // A count given as an argument is the likeliest mistake.
    const bool number =
        !folder.empty() && folder.find_first_not_of("0123456789") == std::string::npos;
    std::string why = "'" + folder + "' is not a folder to work in (" + reason + ")";
    if (countless.empty()) {
        return why + "; the count comes on standard input, as in: echo " +
               (number ? folder : "12") + " | " + program + (number ? "" : " FOLDER");
    }
    // Where no count is read, a number is still the likeliest mistake; any
    // other name is only a folder that is not there.
    if (!number) {
        return why;
    }
    const std::string_view what = countless == "--auto" ? ": it takes the count each folder offers"
                                  : countless == "--check" ? ": it checks the count .info holds"
                                                           : "";
    return why + "; " + std::string(countless) + " reads no count" + std::string(what);
}
