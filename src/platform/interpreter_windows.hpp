// The parts of the Windows interpreter layer that its own tests call.
#pragma once

#include "interpreter.hpp"

#include <functional>
#include <string>

// Returns the program that COMSPEC names, when it names a file by an
// absolute path (X:\... or X:/..., or \\server\...); otherwise cmd.exe in the
// system folder. A drive-relative Z:cmd.exe is no absolute path: it is found
// in the current folder of drive Z.
std::string interpreter_path();

// Returns the system's words for an error about a program, on one line, with
// the program's path where they name it ("%1").
std::string message_for(unsigned long error, const std::string& program);

// Returns the handle to hand the interpreter for one of the program's
// standard streams: none for INVALID_HANDLE_VALUE, which the interpreter
// would read as the handle of its own process.
void* handle_for_interpreter(void* stream);

// Returns the creation flags of the interpreter's process: a process group
// of its own, and, where the program has no console window, no console.
unsigned long interpreter_creation_flags(bool has_console_window);

// Hands visit the name of every entry of a search, first_name first, then
// each next_name gives until it gives null, passing over names beyond ASCII;
// with type_of_found, each with the type it gives for the name found last.
// Returns 0 when the search ended as a search of the whole folder ends (the
// last error "no more files"), otherwise the errno value of the error that
// cut it short.
int visit_search_results(const NameVisitor& visit, const wchar_t* first_name,
                         const std::function<const wchar_t*()>& next_name,
                         const std::function<EntryType()>& type_of_found = {});

// What a found entry's attributes say it is: a reparse point is a link,
// whatever it points to.
EntryType type_of_attributes(unsigned long attributes);
