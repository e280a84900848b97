// The command line: the options of the run, its folder, --help and
// --version. The usage, the version and the refusals of arguments are
// worded here, beside the reading they describe; every other word of the
// run is the report's.

#include "arguments.hpp"

#include <string_view>
#include <utility>

namespace {

bool is_help(std::string_view argument, bool windows)
{
    return argument == "--help" || argument == "-h" || (windows && argument == "/?");
}

// The option of a letter (n, v, u, a), or null for any other letter.
bool* option_of(char letter, Arguments& arguments)
{
    switch (letter) {
    case 'n':
        return &arguments.dry_run;
    case 'v':
        return &arguments.verbose;
    case 'u':
        return &arguments.undo;
    case 'a':
        return &arguments.auto_count;
    default:
        return nullptr;
    }
}

// Takes one option of the run into arguments: -n, -v, -u, -a, --dry-run,
// --verbose, --undo, --auto, or the short ones together (-nv). False for
// anything else.
bool take_option(std::string_view argument, Arguments& arguments)
{
    for (const auto& [name, letter] : {std::pair<std::string_view, char>{"--dry-run", 'n'},
                                       std::pair<std::string_view, char>{"--verbose", 'v'},
                                       std::pair<std::string_view, char>{"--undo", 'u'},
                                       std::pair<std::string_view, char>{"--auto", 'a'}}) {
        if (argument == name) {
            *option_of(letter, arguments) = true;
            return true;
        }
    }
    for (const auto& [name, option] :
         {std::pair<std::string_view, bool Arguments::*>{"--zeros", &Arguments::zeros},
          std::pair<std::string_view, bool Arguments::*>{"--check", &Arguments::check}}) {
        if (argument == name) {
            arguments.*option = true;
            return true;
        }
    }
    if (argument.size() < 2 || argument[0] != '-' || argument[1] == '-') {
        return false;
    }
    for (const char letter : argument.substr(1)) {
        if (option_of(letter, arguments) == nullptr) {
            return false;
        }
    }
    for (const char letter : argument.substr(1)) {
        *option_of(letter, arguments) = true;
    }
    return true;
}

Arguments refusal(std::string_view argument)
{
    Arguments arguments;
    arguments.request = Request::refused;
    arguments.refused = std::string(argument);
    return arguments;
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
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!options_ended && argument == "--") {
            options_ended = true;
            continue;
        }
        if (!options_ended && take_option(argument, arguments)) {
            continue;
        }
        const bool asks = !options_ended && (is_help(argument, windows) || argument == "--version");
        const bool option = argument.empty() || (!options_ended && argument[0] == '-');
        if (asks || option) {
            return refusal(asks && i == 1 ? argv[2] : argument);
        }
        arguments.folders.push_back(FolderArgument{std::string(argument), i});
    }
    if (arguments.check && (arguments.undo || arguments.auto_count || arguments.dry_run)) {
        // A check changes nothing and reads no count: these mean otherwise.
        return refusal(arguments.undo ? "--undo" : arguments.auto_count ? "--auto" : "-n");
    }
    return arguments;
}

std::string usage_text(const std::string& program, bool windows)
{
    std::string usage = "Usage: " + program + " [-n] [-v] [--zeros] [--] [FOLDER...] < COUNT...\n";
    usage += "       " + program + " --auto [-n] [-v] [--zeros] [--] [FOLDER...]\n";
    usage += "       " + program + " --undo [-n] [-v] [--] [FOLDER...]\n";
    usage += "       " + program + " --check [--zeros] [--] [FOLDER...]\n";
    usage += "       " + program + " -h | --help | --version\n";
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
             "(test05.in): Enter takes it. A count typed that cannot be used is asked\n"
             "for again.\n"
             "\n"
             "Given several folders (a contest's tasks), ren works in each in turn, as\n"
             "if started there, and ends with one line for all: their counts come one\n"
             "a folder, in their order, on standard input (all are read before any\n"
             "folder is changed), or at a terminal each folder is asked for in turn.\n"
             "\n"
             "Options:\n"
             "  -n, --dry-run  print what the run would do (.info, each command, each\n"
             "                 file left out or bound to fail) and change nothing\n"
             "  -v, --verbose  print each file's outcome: renamed 'test2.in' -> '.2.in'\n"
             "  -a, --auto     take each folder's count from the folder: the count the\n"
             "                 prompt would offer; a folder with none is refused\n"
             "  -u, --undo     give every numbered file its old name back (.K.in to\n"
             "                 testK.in, .1.in to sample.in), never replacing a file,\n"
             "                 then remove .info where it holds what a run writes; no\n"
             "                 count is read. A file renamed by hand into a numbered\n"
             "                 name is taken back too; a missing one has nothing to\n"
             "                 take back\n"
             "  --check        say whether the folder is ready for the judge (.info\n"
             "                 holds K and 1000, pairs 1 to K have their new names, and\n"
             "                 nothing of a run is left under an old name, above K or\n"
             "                 as a near miss); nothing changes, no count is read\n"
             "  --zeros        take an old name whose number has leading zeros\n"
             "                 (test02.in) as that pair's; the undo gives plain names\n"
             "  --             the end of the options: FOLDER may then start with -\n"
             "\n"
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
             "       one old name (--zeros), a .info that cannot be written, or the\n"
             "       help, the version, the preview or the check's answer that cannot\n"
             "       be written\n"
             "  (with -n, the status the run would have, as far as it can be known;\n"
             "  with several folders: 0 where every folder ends as 0, 2 where none was\n"
             "  changed, otherwise 1; with --check: 0 where every folder is ready, 2\n"
             "  where every folder's check ends as 2, otherwise 1; interrupted, even\n"
             "  between two folders, the interruption's status)\n";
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
    return std::string("ren ") + version +
           "\nCopyright (c) 2026 the ren authors. Free software under the MIT License,\n"
           "whose text comes with every copy of ren.\n";
}

std::string why_refused(const std::string& argument, const std::string& program)
{
    return "unexpected argument '" + argument +
           "': ren takes the options -n, -v, -u, -a, --check and --zeros, or -h, --help or "
           "--version alone, and "
           "the folders to work in, and reads the count from standard input, as in: echo 12 | " +
           program;
}

std::string try_help(const std::string& program)
{
    return "Try '" + program + " --help' for more information.";
}

std::string why_not_a_folder(const std::string& folder, const std::string& reason,
                             const std::string& program)
{
    // A count given as an argument is the likeliest mistake.
    const bool number =
        !folder.empty() && folder.find_first_not_of("0123456789") == std::string::npos;
    return "'" + folder + "' is not a folder to work in (" + reason +
           "); the count comes on standard input, as in: echo " + (number ? folder : "12") + " | " +
           program + (number ? "" : " FOLDER");
}
