// POSIX systems: the terminal and the signals that interrupt a run.

#include "process.hpp"

#include <csignal>
#include <initializer_list>

#include <unistd.h>

namespace {

volatile std::sig_atomic_t noted_signal = 0;

extern "C" void note_signal(int number)
{
    if (noted_signal == 0) {
        noted_signal = number;
    }
}

} // namespace

std::string program_as_typed() { return "ren"; }

bool input_is_terminal() { return isatty(STDIN_FILENO) == 1; }

bool errors_are_terminal() { return isatty(STDERR_FILENO) == 1; }

void end_at_interruption()
{
    // The signals' own dispositions end the process with the signal.
}

void catch_interruptions()
{
    struct sigaction action {};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    // A system call under way when the signal comes goes on: the command in
    // hand runs to its end.
    action.sa_flags = SA_RESTART;
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(number, &action, nullptr);
    }
}

int interruption_status() { return noted_signal == 0 ? 0 : 128 + noted_signal; }

void keep_console_open_to_be_read(bool)
{
    // A terminal window stays as it is when the program ends.
}

bool alone_on_console()
{
    // Nothing here is started by dropping a folder on it.
    return false;
}
