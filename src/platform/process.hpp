// What the program needs of its own process beyond files: whether a person
// is typing its input, and interruptions (Ctrl-C and the like) turned into
// a flag that the run looks at between commands.
#pragma once

#include <string>

// Returns the program as it is typed to start it, for the lines that show
// how: "ren"; on Windows ".\\" and the program's own file name (.\\ren.exe),
// since a bare "ren" in cmd is cmd's own command.
std::string program_as_typed();

// True when standard input is a terminal (a console on Windows): a person
// types the count, and is asked for it.
bool input_is_terminal();

// True when standard error is a terminal (a console on Windows): a person
// watches the run, and is shown how far a long one is.
bool errors_are_terminal();

// Until catch_interruptions, an interruption ends the process at once, with
// the status interruption_status would give: nothing has been changed yet.
// Called as the program starts.
void end_at_interruption();

// From now on, an interruption (SIGINT, SIGTERM and SIGHUP; on Windows
// Ctrl-C, Ctrl-Break and the console being closed) no longer ends the process:
// it is only noted, and the run ends itself at the next point it looks.
// Further interruptions are noted the same way, and so change nothing.
void catch_interruptions();

// Returns 0 while no interruption has been noted, otherwise the exit status
// that tells of it: 128 + the signal's number (130 for Ctrl-C and the other
// console events on Windows).
int interruption_status();

// True where the program is the only one on its console, its input and
// errors that console: started by a double click, or by a folder dropped
// onto it, rather than typed in a console. Never elsewhere.
bool alone_on_console();

// Where the program is the only one on its console (started by a double
// click, the console goes with it), and it has something to say, asks for
// Enter before it ends, so that the lines can be read. Started from a
// console, a script or with redirected streams, it never waits.
void keep_console_open_to_be_read(bool reported);

#ifdef _WIN32
// True when the program waits for Enter before it ends: it has reported
// something, its input and errors are a console, and it is the console's
// only process (console_processes).
bool waits_for_enter(bool reported, bool input_console, bool errors_console,
                     unsigned long console_processes);
#endif
