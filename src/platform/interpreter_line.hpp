// How a line of commands for the Windows command interpreter is put together
// for the folder it must run in. cmd cannot work in a network folder
// (\\server\share\...) or one written \\?\...: started there, it says so
// and runs in the Windows folder instead. Kept apart from the Windows calls,
// so that every form of folder can be tried anywhere.
#pragma once

#include <string>
#include <string_view>

struct InterpreterFolder {
    bool reachable = true;
    std::string why;          // when not reachable: why no command may run there
    std::string start_folder; // the folder to start the interpreter in; empty: the program's
    std::string before;       // put before the commands of each line
    std::string after;        // and after them
};

// The exit status of a line whose pushd could not reach the folder.
constexpr int folder_not_reached = 222;

// Returns how lines run in folder, the program's current folder as Windows
// gives it; system_folder is where the interpreter starts when the line
// itself must change to the folder.
InterpreterFolder interpreter_folder(std::string_view folder, std::string_view system_folder);
