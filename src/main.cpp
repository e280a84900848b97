// ren: puts a folder of test cases into the judge's numbered layout.
//
// Reads the test count N from standard input, reads the folder once, and
// decides: when the folder holds work for the count, writes ".info" (N, then
// "1000") and renames sample.in/sample.out to .1.in/.1.out and testK.in/
// testK.out to .K.in/.K.out for K = 2..N, one "ren" command per file that
// does not have its new name yet.
//
// This file is the entry: it reads the arguments (arguments.cpp), answers
// --help and --version (and /? on Windows) or refuses anything else before
// anything is read or touched, decides the mode once (folder_work.cpp:
// the run, -n its preview, -u the undo, --check), and hands the start to
// the work in its folders (folders.cpp: every folder given, or the one it
// was started in, each count known before any folder changes), which works
// in each folder by its mode: run.cpp, undo.cpp, check.cpp. -v, -a and
// --zeros go with the modes as the usage says.
//
// Exit status, decided by exit_status alone from the one ending folders_end
// makes of every folder's end: 0 every file has its new name (after an
// undo, its old one), a check found the folder ready, or an answer was
// written; 1 the run went through but at least one file was not renamed, or
// a check found the folder not ready; 2 nothing was changed (an argument, no
// usable count, a folder that cannot be read, holds nothing for the count
// or cannot be worked in by the interpreter, ".info" could not be written,
// or an output could not be written); 128 + the signal's number (130 for
// Ctrl-C) when interrupted.

#include "arguments.hpp"
#include "folder_work.hpp"
#include "folders.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "report.hpp"

#include <cstdio>
#include <string>
#include <utility>

namespace {

// Reports go through one buffer on standard error, so a run with many
// failures does not pay a write for every line. It is written out when full,
// at exit, and before each command that goes to an external interpreter.
// The program uses C streams only: C++ streams would cost every run their
// start-up, which is a good part of a small run.
void buffer_reports()
{
    static char buffer[1 << 16];
    std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer);
}

// The preview writes a line a file: standard output writes in large
// pieces. Set before anything is written to it.
void buffer_preview()
{
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
}

// The end of a start that answered, where the answer was written.
RunEnd answered(bool written) { return written ? RunEnd{Ending::answered} : refused(); }

// Answers --help and --version, or refuses the arguments.
RunEnd answer_arguments(const Arguments& arguments, const std::string& program, bool output_closed)
{
    switch (arguments.request) {
    case Request::help:
        std::fputs(usage_text(program, windows_conventions).c_str(), stdout);
        return answered(finish_output(Output::help, output_closed));
    case Request::version:
        std::fputs(version_text(REN_VERSION).c_str(), stdout);
        return answered(finish_output(Output::version, output_closed));
    case Request::refused:
        report(stderr, {why_refused(arguments, program)});
        std::fprintf(stderr, "%s\n", try_help(program).c_str());
        return refused();
    case Request::rename:
        break;
    }
    return answered(true);
}

// The whole start; returns how it ended.
RunEnd run(int argc, char** argv, bool output_closed)
{
    const Arguments arguments = read_arguments(argc, argv, windows_conventions);
    std::string program = program_as_typed();
    if (arguments.request != Request::rename) {
        return answer_arguments(arguments, program, output_closed);
    }
    write_calls_as(SuggestedCalls{arguments.dry_run_as_typed, arguments.zeros, arguments.from,
                                  windows_conventions});
    const Context start = context_of(arguments, std::move(program), output_closed);
    if (previews(start.mode)) {
        buffer_preview();
    }
    return work_in_folders(start);
}

} // namespace

int main(int argc, char** argv)
{
    end_at_interruption();
    const bool output_closed = protect_standard_streams();
    buffer_reports();
    int status = exit_status(run(argc, argv, output_closed));
    if (interruption_status() != 0) {
        // Noted after the last point that looks, the run was interrupted
        // all the same, and a script that runs it must stop.
        status = interruption_status();
    }
    std::fflush(stderr);
    keep_console_open_to_be_read(anything_reported());
    return status;
}
