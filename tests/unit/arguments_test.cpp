// The command line: what each set of arguments asks for.

#include "arguments.hpp"

#include "support.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

// Checks how a typed command line is turned into a request, and what is said when it is refused.
// Two tables drive parameterised suites: a row's words are put behind a program name, handed to
// read_arguments, and the fields that come back are compared with the row. For a refused line the
// result goes on to why_refused, whose wording is compared with the spelling typed. The remaining
// tests search the usage text and try the layout option, so that an option is read, listed and
// named alike. The tests share no state, so their order does not matter.
struct ArgumentCase {
    const char* title;
    std::vector<const char*> arguments; // after the program's name
    // Passed on to read_arguments as the platform, so both readings are tested on one machine:
    // "/?" asks for help when this is true and is a folder when it is false.
    bool windows;
    Request request;
    // The argument the refusal is pinned on, or "" in a row that is not refused. The row with an
    // empty argument also has "" here, so request is what tells the two apart.
    const char* refused;
    // From here on the fields have defaults, and a row may stop after the last one it changes. The
    // values go by position: a row that sets zeros has to spell out each field before it, and a
    // new field belongs at the end, or the existing rows shift.
    bool dry_run = false;
    bool verbose = false;
    // Each folder with its index in argv, where the program's name is 0 and options and "--" are
    // counted too. {"t1", "-v", "t2", "t3"} gives t1 at 1, t2 at 3 and t3 at 4.
    std::vector<FolderArgument> folders = {};
    bool undo = false;
    bool auto_count = false;
    bool check = false;
    bool zeros = false;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of ArgumentCase. Without it a failure would show the struct as raw bytes.
void PrintTo(const ArgumentCase& c, std::ostream* os)
{
    for (const char* argument : c.arguments) {
        *os << argument << ' ';
    }
    *os << (c.windows ? "(Windows)" : "");
}

// Holds no state of its own; it ties the test to the table instantiated below. ByTitle makes the
// case names from the titles, and GoogleTest rejects duplicate names, so two titles must not come
// out as the same name.
class CommandLines : public testing::TestWithParam<ArgumentCase> {};

// All the fields are compared for refused rows as well. Such a row leaves the later fields at
// their defaults, so it also requires that nothing read before the refusal shows: {"a", "-x"} must
// come back with no folder, and "-nvx" with neither switch on.
TEST_P(CommandLines, AskForOneThingOrAreRefused)
{
    const ArgumentCase& c = GetParam();
    // Takes the place of the program's name, so the first argument of a row has index 1, as it has
    // in main.
    std::vector<const char*> argv{"ren"};
    // No null pointer is added after the last argument, unlike the argv that main gets.
    // read_arguments must therefore stop by the count it is given.
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const Arguments read = read_arguments(static_cast<int>(argv.size()), argv.data(), c.windows);
    EXPECT_EQ(read.request, c.request);
    // The argument named is the one that does not fit what came before it: "--version" then "-n"
    // names "-n", and "--help" then "5" names "5". With "5" then "--help" it is "--help", since
    // "5" alone is a folder.
    EXPECT_EQ(read.refused, c.refused);
    // Repeating a switch leaves it on and is no error: "-n", "--dry-run" and "-nn" on one line
    // still ask for one dry run.
    EXPECT_EQ(read.dry_run, c.dry_run);
    EXPECT_EQ(read.verbose, c.verbose);
    EXPECT_EQ(read.folders, c.folders);
    EXPECT_EQ(read.undo, c.undo);
    EXPECT_EQ(read.auto_count, c.auto_count);
    EXPECT_EQ(read.check, c.check);
    EXPECT_EQ(read.zeros, c.zeros);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLines,
    testing::Values(
        ArgumentCase{"no arguments", {}, false, Request::rename, ""},
        ArgumentCase{"long help", {"--help"}, false, Request::help, ""},
        ArgumentCase{"short undo", {"-u"}, false, Request::rename, "", false, false, {}, true},
        ArgumentCase{"long undo", {"--undo"}, false, Request::rename, "", false, false, {}, true},
        ArgumentCase{"a preview of an undo joined as nu", {"-nu"}, false, Request::rename, "", true, false, {}, true},
        ArgumentCase{"an undo of a folder", {"--undo", "tests"}, false, Request::rename, "", false, false, {{"tests", 2}}, true},
        ArgumentCase{"an undo with a value", {"--undo=3"}, false, Request::refused, "--undo=3"},
        ArgumentCase{"short help", {"-h"}, false, Request::help, ""},
        ArgumentCase{"the version", {"--version"}, false, Request::version, ""},
        ArgumentCase{"slash question mark on Windows", {"/?"}, true, Request::help, ""},
        // Elsewhere /? is a path like any other: a folder to work in.
        ArgumentCase{"slash question mark elsewhere is a folder", {"/?"}, false, Request::rename, "", false, false, {{"/?", 1}}},
        ArgumentCase{"help then a count", {"--help", "5"}, false, Request::refused, "5"},
        ArgumentCase{"a count then help", {"5", "--help"}, false, Request::refused, "--help"},
        ArgumentCase{"version then help", {"--version", "--help"}, false, Request::refused, "--help"},
        // "--" ends the options: what follows is a folder, whatever its name.
        ArgumentCase{"the end of options alone", {"--"}, false, Request::rename, ""},
        ArgumentCase{"a dash folder after the end of options", {"--", "-n"}, false, Request::rename, "", false, false, {{"-n", 2}}},
        ArgumentCase{"a double dash folder after the end of options", {"--", "--"}, false, Request::rename, "", false, false, {{"--", 2}}},
        ArgumentCase{"a help folder after the end of options", {"--", "--help"}, false, Request::rename, "", false, false, {{"--help", 2}}},
        ArgumentCase{"an option before the end of options and a folder after", {"-n", "--", "-v"}, false, Request::rename, "", true, false, {{"-v", 3}}},
        ArgumentCase{"an option after a folder after the end of options is a folder", {"--", "a", "-v"}, false, Request::rename, "", false, false, {{"a", 2}, {"-v", 3}}},
        ArgumentCase{"a second folder after the end of options", {"a", "--", "b"}, false, Request::rename, "", false, false, {{"a", 1}, {"b", 3}}},
        ArgumentCase{"help in capitals on Windows", {"--HELP"}, true, Request::refused, "--HELP"},
        ArgumentCase{"an empty argument", {""}, false, Request::refused, ""},
        ArgumentCase{"short dry run", {"-n"}, false, Request::rename, "", true, false},
        ArgumentCase{"long dry run", {"--dry-run"}, false, Request::rename, "", true, false},
        ArgumentCase{"short verbose", {"-v"}, false, Request::rename, "", false, true},
        ArgumentCase{"long verbose", {"--verbose"}, false, Request::rename, "", false, true},
        ArgumentCase{"both short options joined as nv", {"-nv"}, false, Request::rename, "", true, true},
        ArgumentCase{"both short options joined as vn", {"-vn"}, false, Request::rename, "", true, true},
        ArgumentCase{"both short options apart", {"-v", "-n"}, false, Request::rename, "", true, true},
        ArgumentCase{"an unknown letter among the short options", {"-nvx"}, false, Request::refused, "-nvx"},
        ArgumentCase{"a dash alone", {"-"}, false, Request::refused, "-"},
        ArgumentCase{"a long option with a value", {"--dry-run=yes"}, false, Request::refused, "--dry-run=yes"},
        ArgumentCase{"an option and help", {"-n", "--help"}, false, Request::refused, "--help"},
        ArgumentCase{"version and an option", {"--version", "-n"}, false, Request::refused, "-n"},
        // One folder to work in, before or after the options.
        ArgumentCase{"one folder", {"tests"}, false, Request::rename, "", false, false, {{"tests", 1}}},
        ArgumentCase{"a folder named like a count", {"5"}, false, Request::rename, "", false, false, {{"5", 1}}},
        ArgumentCase{"a dry run of a Windows folder with a space", {"-n", "C:\\task 1"}, true, Request::rename, "", true, false, {{"C:\\task 1", 2}}},
        ArgumentCase{"a folder before an option", {"a", "-v"}, false, Request::rename, "", false, true, {{"a", 1}}},
        // Several folders, each worked in, with options among them.
        ArgumentCase{"two folders", {"a", "b"}, false, Request::rename, "", false, false, {{"a", 1}, {"b", 2}}},
        ArgumentCase{"folders around an option", {"t1", "-v", "t2", "t3"}, false, Request::rename, "", false, true, {{"t1", 1}, {"t2", 3}, {"t3", 4}}},
        ArgumentCase{"the count taken from the folders", {"--auto", "t1", "t2"}, false, Request::rename, "", false, false, {{"t1", 2}, {"t2", 3}}, false, true},
        ArgumentCase{"the count taken from the folder, short", {"-a"}, false, Request::rename, "", false, false, {}, false, true},
        ArgumentCase{"a preview with the count taken from the folder, joined", {"-na", "tests"}, false, Request::rename, "", true, false, {{"tests", 2}}, false, true},
        ArgumentCase{"the count option with a value", {"--auto=3"}, false, Request::refused, "--auto=3"},
        // The check changes nothing and reads no count; leading zeros go with any.
        ArgumentCase{"a check of folders", {"--check", "a", "b"}, false, Request::rename, "", false, false, {{"a", 2}, {"b", 3}}, false, false, true},
        ArgumentCase{"a check with leading zeros", {"--zeros", "--check"}, false, Request::rename, "", false, false, {}, false, false, true, true},
        ArgumentCase{"leading zeros with the count offered", {"-a", "--zeros"}, false, Request::rename, "", false, false, {}, false, true, false, true},
        ArgumentCase{"an undo with leading zeros", {"--zeros", "-u"}, false, Request::rename, "", false, false, {}, true, false, false, true},
        ArgumentCase{"a preview of each file of an undo with leading zeros", {"-uvn", "--zeros"}, false, Request::rename, "", true, true, {}, true, false, false, true},
        ArgumentCase{"a preview of each file with the count offered", {"--auto", "-nv"}, false, Request::rename, "", true, true, {}, false, true},
        ArgumentCase{"an option twice in both spellings", {"-n", "--dry-run", "-nn"}, false, Request::rename, "", true},
        ArgumentCase{"one layout twice in both spellings", {"--from=polygon", "--from", "polygon", "a"}, false, Request::rename, "", false, false, {{"a", 4}}},
        ArgumentCase{"leading zeros twice", {"--zeros", "--zeros"}, false, Request::rename, "", false, false, {}, false, false, false, true},
        ArgumentCase{"a folder and an unknown option", {"a", "-x"}, false, Request::refused, "-x"},
        ArgumentCase{"a folder and help", {"a", "--help"}, false, Request::refused, "--help"},
        ArgumentCase{"slash question mark and a folder on Windows", {"/?", "a"}, true, Request::refused, "a"}),
    ByTitle());
// clang-format on

// Options that do not go together are refused before anything else is
// read, naming both in the order and the spelling typed. An undo reads no
// count, so the count offered (-a) means nothing to it; a check reads no
// count, changes nothing and prints no line a file.
struct ConflictCase {
    const char* title;
    // What follows the program's name. These rows are read with windows set to false.
    std::vector<const char*> arguments;
    // Compared as a whole, not as a part, so a change to the wording shows up here. The last row
    // carries the full line for an unexpected argument, with its list of options.
    const char* line; // why_refused's words
};

// A separate overload is needed because ConflictCase is a type of its own; it shows the command
// line of the failing row.
void PrintTo(const ConflictCase& c, std::ostream* os)
{
    for (const char* argument : c.arguments) {
        *os << argument << ' ';
    }
}

// Kept apart from CommandLines because a conflict is judged by the sentence it produces, which
// names two arguments, where the other table compares one refused argument.
class Conflicts : public testing::TestWithParam<ConflictCase> {};

// Joined letters are named one at a time with their own dash: "-vau" gives "-a does not go with
// -u", leaving out the v, which conflicts with neither. The order typed decides which comes first,
// so "--auto --check" starts with --auto.
TEST_P(Conflicts, AreRefusedByTheSpellingsTyped)
{
    const ConflictCase& c = GetParam();
    std::vector<const char*> argv{"ren"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const Arguments read = read_arguments(static_cast<int>(argv.size()), argv.data(), false);
    EXPECT_EQ(read.request, Request::refused);
    // why_refused works from the result of read_arguments and the program's name alone, so that
    // result has to carry both spellings as typed.
    EXPECT_EQ(why_refused(read, "ren"), c.line);
    // A conflict leaves no half-read request behind: {"--check", "-u", "a"} must not hand back the
    // folder "a", nor, by the next line, the check or the undo that were typed.
    EXPECT_TRUE(read.folders.empty());
    EXPECT_FALSE(read.check || read.undo || read.auto_count || read.dry_run || read.verbose);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Arguments, Conflicts,
    testing::Values(
        ConflictCase{"a check and a long preview", {"--check", "--dry-run"}, "--check does not go with --dry-run"},
        ConflictCase{"a check and a short preview", {"--check", "-n"}, "--check does not go with -n"},
        ConflictCase{"a check and a short undo", {"--check", "-u", "a"}, "--check does not go with -u"},
        ConflictCase{"a long count offered and a check", {"--auto", "--check"}, "--auto does not go with --check"},
        ConflictCase{"a check and each file", {"a", "--check", "--verbose"}, "--check does not go with --verbose"},
        ConflictCase{"an undo and the count offered", {"-u", "-a"}, "-u does not go with -a"},
        ConflictCase{"letters joined of the count offered and an undo", {"-vau"}, "-a does not go with -u"},
        ConflictCase{"joined letters and a check", {"-nv", "--zeros", "--check"}, "-n does not go with --check"},
        // Two ways of spelling the old names: each would read the folder
        // its own way.
        ConflictCase{"leading zeros and a layout", {"--zeros", "-a", "--from", "polygon"}, "--zeros does not go with --from polygon"},
        ConflictCase{"a joined layout and leading zeros", {"--from=numbered", "--zeros"}, "--from=numbered does not go with --zeros"},
        ConflictCase{"two layouts", {"--from", "polygon", "-n", "--from=numbered"}, "--from polygon does not go with --from=numbered"},
        // Every other argument is judged first: a folder and an unknown
        // option are no conflict to name.
        ConflictCase{"a conflict and an unknown option", {"--check", "-n", "-x"}, "unexpected argument '-x': ren takes the options -n, -v, -u, -a, --check, --zeros and --from LAYOUT, or -h, --help or --version alone, and the folders to work in, and reads the count from standard input, as in: echo 12 | ren"}),
    ByTitle());
// clang-format on

// The usage shows the program as it must be typed: on Windows .\ and its
// own file name, since a bare "ren" in cmd is cmd's own command.
TEST(Usage, SaysHowTheCountComesAndWhatEachStatusMeans)
{
    const std::string usage = usage_text("ren", false);
    // Each part is searched for on its own, so their order in the text is not checked. Parts that
    // end in a line end also fix where their line stops, and the two blanks around a status such
    // as "  0 " keep the digit from matching inside another number.
    for (const char* part :
         {"Usage: ren [-n] [-v] [--zeros] [--from LAYOUT] [--] [FOLDER...] < COUNT...",
          "-n, --dry-run", "-v, --verbose", "echo 12 | ren\n", "  0 ", "  1 ", "  2 ", "  130 ",
          "man ren", "ren -h | --help | --version", "143 by SIGTERM",
          "a .info that cannot be written", "an argument refused",
          "ren --undo [-n] [-v] [--zeros] [--from LAYOUT] [--] [FOLDER...]\n",
          "ren --check [--zeros] [--from LAYOUT] [--] [FOLDER...]\n",
          "  -n, --dry-run  print what the run would do (.info, each command, each\n"
          "                 file left out or bound to fail) and change nothing\n",
          "  --zeros        take an old name whose number has leading zeros\n"
          "                 (test02.in) as that pair's; the undo gives plain names\n"
          "  --from LAYOUT  take the old names as LAYOUT spells them, K from 1, any\n",
          "  --             the end of the options: FOLDER may then start with -\n\n"}) {
        // EXPECT lets the loop go on after a miss, so one run reports every missing part, and the
        // part is printed because the loop has no case name to show.
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    }
    // A name other than ren shows that the text uses the program name it is given and has none
    // built in.
    const std::string windows = usage_text(".\\renumber.exe", true);
    for (const char* part :
         {"Usage: .\\renumber.exe [-n]", "echo 12 | .\\renumber.exe\n", "README.txt",
          "130  interrupted by Ctrl-C, Ctrl-Break or the console closing"}) {
        EXPECT_NE(windows.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(windows.find("echo 12 | ren\n"), std::string::npos);
    // The manual page is named in the other text; the Windows one points to README.txt instead.
    EXPECT_EQ(windows.find("man ren"), std::string::npos);
    EXPECT_EQ(try_help(".\\renumber.exe"), "Try '.\\renumber.exe --help' for more information.");
    // rfind with position 0 can match only at the start, so this asks whether the text begins with
    // the line. What follows that line is left open.
    EXPECT_EQ(version_text("9.8.7").rfind("ren 9.8.7\n", 0), 0u);
}

// The line for an unexpected argument names every option the usage lists,
// each by its shorter spelling: an option added to the table and not to
// that line is caught here.
TEST(Usage, EveryOptionIsNamedWhereAnArgumentIsUnexpected)
{
    const std::string usage = usage_text("ren", false);
    // The search starts at the heading so that the synopsis above it, which also holds dashes, is
    // not taken for the list of options.
    const std::size_t options = usage.find("\nOptions:\n");
    ASSERT_NE(options, std::string::npos);
    // The list ends at the first blank line after the heading. That bound keeps later parts of the
    // usage from being read as options.
    const std::size_t end = usage.find("\n\n", options + 1);
    // An option the program does not know, used to bring up the line that lists the ones it does.
    const char* argv[] = {"ren", "-x"};
    const std::string line = why_refused(read_arguments(2, argv, false), "ren");
    std::size_t named = 0;
    // An option's line is indented by exactly two blanks before its dash; the lines that continue
    // a description are indented further and do not match. When nothing more is found, npos is not
    // below end, so the loop stops then too.
    for (std::size_t at = usage.find("\n  -", options); at < end;
         at = usage.find("\n  -", at + 1)) {
        // Steps over the line end and the two blanks, to the first dash.
        const std::size_t start = at + 3;
        // The first spelling runs up to a comma or a blank. "-n, --dry-run" gives "-n", and
        // "--from LAYOUT" gives "--from".
        const std::string spelling = usage.substr(start, usage.find_first_of(", ", start) - start);
        // This ends the options and is not one itself. As a search text it would be found inside
        // "--check" and prove nothing, so it is neither looked up nor counted.
        if (spelling == "--") {
            continue;
        }
        EXPECT_NE(line.find(spelling), std::string::npos) << spelling << " in: " << line;
        ++named;
    }
    // Had the layout of the usage changed so that no line matched, the loop would have checked
    // nothing and the test would still pass. This makes that a failure.
    EXPECT_GT(named, 0u);
}

// --from takes a layout of the table, as the next argument or after "=",
// with every mode; a missing or unknown layout is refused, naming the ones
// it knows, and after "--" the words are folders.
TEST(LayoutOption, TakesAKnownLayoutAndRefusesAnyOther)
{
    struct Row {
        std::vector<const char*> arguments;
        Request request;
        Layout layout;
        // Paths alone; the positions are covered by the ArgumentCase table.
        std::vector<std::string> folders;
        // How the message begins, or "" for a row that is accepted.
        const char* refusal;
    };
    // The end of the message when the layout is what was refused; it follows the row's own words,
    // as in "--from needs a layout: ren knows polygon and numbered".
    const char* const known = ": ren knows polygon and numbered";
    for (const Row& row : {
             // The word after --from belongs to the option, so only "a" is left as a folder.
             // Below, the same words after "--" are two folders and the layout stays plain,
             // "Polygon" shows that case matters, and "--fromage" is an unknown option, not --from
             // with a value.
             Row{{"--from", "polygon", "a"}, Request::rename, Layout::polygon, {"a"}, ""},
             Row{{"-a", "--from=numbered"}, Request::rename, Layout::numbered, {}, ""},
             Row{{"--check", "--from", "numbered"}, Request::rename, Layout::numbered, {}, ""},
             Row{{"-u", "-n", "--from", "polygon"}, Request::rename, Layout::polygon, {}, ""},
             Row{{"--", "--from", "polygon"},
                 Request::rename,
                 Layout::plain,
                 {"--from", "polygon"},
                 ""},
             Row{{"a"}, Request::rename, Layout::plain, {"a"}, ""},
             Row{{"--from"}, Request::refused, Layout::plain, {}, "--from needs a layout"},
             Row{{"--from", "Polygon"},
                 Request::refused,
                 Layout::plain,
                 {},
                 "unknown layout 'Polygon' for --from"},
             Row{{"--from="}, Request::refused, Layout::plain, {}, "unknown layout '' for --from"},
             Row{{"--fromage"},
                 Request::refused,
                 Layout::plain,
                 {},
                 "unexpected argument '--fromage'"},
         }) {
        std::vector<const char*> argv{"ren"};
        argv.insert(argv.end(), row.arguments.begin(), row.arguments.end());
        const Arguments read = read_arguments(static_cast<int>(argv.size()), argv.data(), false);
        // One test walks through all the rows, so the arguments are added to the failures below to
        // tell which row went wrong.
        const std::string shown = testing::PrintToString(row.arguments);
        EXPECT_EQ(read.request, row.request) << shown;
        if (row.request == Request::refused) {
            const std::string why = why_refused(read, "ren");
            // Only the beginning is compared, because the line for an unexpected argument goes on
            // with the list of options.
            EXPECT_EQ(why.rfind(row.refusal, 0), 0u) << why;
            // Here the rest of the message is known as well, so it is compared whole. "--fromage"
            // has its own wording, without the list of layouts.
            if (read.layout_refused) {
                EXPECT_EQ(why, row.refusal + std::string(known));
            }
            // A refused row has no layout or folders worth comparing; its message is the whole of
            // the check.
            continue;
        }
        EXPECT_EQ(read.from, row.layout) << shown;
        std::vector<std::string> folders;
        for (const FolderArgument& folder : read.folders) {
            folders.push_back(folder.path);
        }
        EXPECT_EQ(folders, row.folders) << shown;
    }
}

} // namespace
