// Windows: the console and the events that interrupt a run.
//
// Words to the user made here: "Press Enter to close this window.", and the
// program's name as a person types it (".\ren.exe").

#include "process.hpp"

#include <cstdio>
#include <string>

#include <windows.h>

namespace {

volatile LONG interrupted = 0;
// Set once interruptions are only noted (catch_interruptions).
volatile LONG catching = 0;

// The exit status for every console event, as shells give Ctrl-C.
constexpr int interrupted_status = 130;

BOOL WINAPI note_event(DWORD event)
{
    if (InterlockedCompareExchange(&catching, 0, 0) == 0) {
        // Nothing has been changed yet: the process ends at once, with the
        // status that tells of the interruption (the system's own handler
        // gives one that does not).
        ExitProcess(interrupted_status);
    }
    InterlockedExchange(&interrupted, 1);
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        // The system ends the process as soon as this returns, so it waits
        // here for the run to end itself (the system allows some seconds).
        Sleep(INFINITE);
    }
    return TRUE;
}

bool is_console(DWORD which)
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

} // namespace

std::string program_as_typed()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string name = length == 0 || length >= sizeof path ? "ren.exe" : std::string(path, length);
    const std::size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) {
        name.erase(0, slash + 1);
    }
    // A name that cmd would split or read otherwise is shown as the one it
    // is shipped as.
    if (name.empty() || name.find_first_of(" &^%\"") != std::string::npos) {
        name = "ren.exe";
    }
    return ".\\" + name;
}

bool input_is_terminal() { return is_console(STD_INPUT_HANDLE); }

bool errors_are_terminal() { return is_console(STD_ERROR_HANDLE); }

namespace {

volatile LONG handler_in_place = 0;

void put_handler_in_place()
{
    if (InterlockedExchange(&handler_in_place, 1) == 0) {
        SetConsoleCtrlHandler(note_event, TRUE);
    }
}

} // namespace

void end_at_interruption() { put_handler_in_place(); }

void catch_interruptions()
{
    // From now on the handler only notes.
    InterlockedExchange(&catching, 1);
    put_handler_in_place();
}

int interruption_status() { return interrupted != 0 ? interrupted_status : 0; }

bool waits_for_enter(bool reported, bool input_console, bool errors_console,
                     unsigned long console_processes)
{
    // Where a shell or another program shares the console, it keeps the
    // console, and the lines stay to be read.
    return reported && input_console && errors_console && console_processes == 1;
}

namespace {

// How many processes share the console, up to 2; 0 where input or errors
// are no console.
DWORD console_sharers(bool input_console, bool errors_console)
{
    DWORD processes[2];
    return input_console && errors_console ? GetConsoleProcessList(processes, 2) : 0;
}

} // namespace

bool alone_on_console()
{
    const bool input_console = is_console(STD_INPUT_HANDLE);
    const bool errors_console = is_console(STD_ERROR_HANDLE);
    return waits_for_enter(true, input_console, errors_console,
                           console_sharers(input_console, errors_console));
}

void keep_console_open_to_be_read(bool reported)
{
    const bool input_console = is_console(STD_INPUT_HANDLE);
    const bool errors_console = is_console(STD_ERROR_HANDLE);
    const DWORD sharing = console_sharers(input_console, errors_console);
    if (!waits_for_enter(reported, input_console, errors_console, sharing)) {
        return;
    }
    std::fputs("Press Enter to close this window.", stderr);
    std::fflush(stderr);
    char typed[16];
    DWORD read = 0;
    ReadConsoleA(GetStdHandle(STD_INPUT_HANDLE), typed, sizeof typed, &read, nullptr);
}
