// How a line of commands for the Windows command interpreter is put together
// for the folder it must run in. cmd cannot work in a network folder
// (\\server\share\...) or one written \\?\...: started there, it says so
// and runs in the Windows folder instead. Kept apart from the Windows calls,
// so that every form of folder can be tried anywhere.
#pragma once

#include "interpreter.hpp"

#include <cstddef>
#include <string>
#include <string_view>

struct InterpreterFolder {
    bool reachable = true;
    FolderProblem problem = FolderProblem::none; // when not reachable: why no command may run there
    std::string written;                         // FolderProblem::unknown_form: the folder
    std::string start_folder; // the folder to start the interpreter in; empty: the program's
    std::string before;       // put before the commands of each line
    std::string after;        // and after them
    // The length of the folder's path as the interpreter works in it, and
    // how long a file's name may be there for its path to stay within
    // longest_file_path.
    std::size_t path_length = 0;
    std::size_t name_room = 0;
};

// The longest path of a file that cmd's REN can name: MAX_PATH (260) less
// its terminating NUL.
constexpr std::size_t longest_file_path = 259;

// The exit status of a line whose pushd could not reach the folder.
constexpr int folder_not_reached = 222;

// cmd takes at most 8191 characters on its command line; a margin of it is
// left unused.
constexpr std::size_t interpreter_line_limit = 8191;
constexpr std::size_t interpreter_line_margin = 64;

// Returns how many characters of a line may be commands, where the
// interpreter's path and switches take prefix_length and the folder adds
// its text before and after the commands; at least 1.
std::size_t commands_room(std::size_t prefix_length, const InterpreterFolder& folder);

// Returns a folder where no command may run, for problem.
InterpreterFolder unreachable_folder(FolderProblem problem, std::string_view written = {});

// True when path starts with a drive, a letter and a colon, then one of
// separators: C:\ (or C:/ where separators holds it).
bool is_drive_path(std::string_view path, std::string_view separators = "\\");

// Returns how lines run in folder, the program's current folder as Windows
// gives it; system_folder is where the interpreter starts when the line
// itself must change to the folder.
InterpreterFolder interpreter_folder(std::string_view folder, std::string_view system_folder);
