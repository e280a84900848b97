// The command line: ren takes no arguments but --help and --version.

#include "arguments.hpp"

#include <string_view>

Arguments read_arguments(int argc, const char* const* argv, bool windows)
{
    if (argc <= 1) {
        return {};
    }
    const std::string_view first = argv[1];
    Arguments arguments;
    if (argc == 2 && (first == "--help" || first == "-h" || (windows && first == "/?"))) {
        arguments.request = Request::help;
    } else if (argc == 2 && first == "--version") {
        arguments.request = Request::version;
    } else {
        // Help or version beside anything else is refused too: nothing is
        // acted on that may have been meant otherwise.
        arguments.request = Request::refused;
        arguments.refused = std::string(
            argc > 2 && (first == "--help" || first == "-h" || first == "--version") ? argv[2]
                                                                                    : first);
    }
    return arguments;
}

std::string usage_text()
{
    return "Usage: ren < COUNT\n"
           "       ren --help | --version\n"
           "\n"
           "Gives a folder of test cases the judge's numbered names. Started in the\n"
           "folder, ren reads the test count N (the number of pairs, the sample pair\n"
           "included) from standard input, checks the folder against it, writes .info\n"
           "(N and 1000) and renames sample.in/sample.out to .1.in/.1.out and\n"
           "testK.in/testK.out to .K.in/.K.out for K from 2 to N. It never replaces a\n"
           "file, and a folder that holds nothing for the count is left as it is.\n"
           "\n"
           "Example:\n"
           "  echo 12 | ren\n"
           "\n"
           "Exit status:\n"
           "  0    every file has its new name (renamed now, or before)\n"
           "  1    at least one file was not renamed; each is named on standard error\n"
           "  2    nothing was changed: no usable count, or a folder that does not fit it\n"
           "  130  interrupted (128 + the signal number elsewhere); run it again with\n"
           "       the same count to finish the folder\n"
           "\n"
           "The manual: man ren (on Windows, README.txt beside ren.exe).\n";
}

std::string version_text(const char* version)
{
    return std::string("ren ") + version +
           "\nCopyright (c) 2026 the ren authors. MIT License: see LICENSE.\n";
}

std::string why_refused(const std::string& argument)
{
    return "unexpected argument '" + argument +
           "': ren takes no arguments and reads the count from standard input, as in: "
           "echo 12 | ren";
}
