// ren: puts a folder of test cases into the judge's numbered layout.
//
// Reads the test count N from standard input, writes ".info" (N, then
// "1000"), and renames sample.in/sample.out to .1.in/.1.out and testK.in/
// testK.out to .K.in/.K.out for K = 2..N, one "ren" command per file.
//
// Exit status: 0 every file renamed; 1 the run went through but at least one
// file was not renamed; 2 nothing was done (no usable count, or ".info" could
// not be written).

#include "count.hpp"
#include "info_file.hpp"
#include "platform/files.hpp"
#include "platform/interpreter.hpp"
#include "renames.hpp"

#include <cstdio>

namespace {

constexpr int exit_all_renamed = 0;
constexpr int exit_some_not_renamed = 1;
constexpr int exit_nothing_done = 2;

// Reports go through one buffer on standard error, so a run with many
// failures does not pay a write for every line. The stand-in's lines and the
// program's own share it and keep their order. It is written out when full,
// at exit, and before each command that goes to an external interpreter.
// The program uses C streams only: C++ streams would cost every run their
// start-up, which is a good part of a small run.
void buffer_reports()
{
    static char buffer[1 << 16];
    std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer);
}

} // namespace

int main()
{
    protect_standard_streams();
    buffer_reports();

    const CountReading reading = read_count(stdin);
    if (!reading.count) {
        std::fprintf(stderr, "ren: %s; nothing was changed\n", reading.problem.c_str());
        return exit_nothing_done;
    }
    const int count = *reading.count;

    const std::string info_problem = write_info_file(count);
    if (!info_problem.empty()) {
        std::fprintf(stderr, "%s; no file was renamed\n", info_problem.c_str());
        return exit_nothing_done;
    }

    const RenameTally tally = run_renames(count, platform_interpreter(), stderr);
    if (tally.failed != 0) {
        std::fprintf(stderr, "ren: not renamed: %lld of %lld files\n",
                     static_cast<long long>(tally.failed), static_cast<long long>(tally.commands));
        return exit_some_not_renamed;
    }
    return exit_all_renamed;
}
