// The one interface between the renaming run and the platform: how a
// command line reaches an interpreter, and how the folder is read.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

// What run returns when the interpreter could not be started at all; it has
// then said so, and why, on standard error.
constexpr int interpreter_not_started = -1;

// Called with the name of each entry of a folder.
using NameVisitor = std::function<void(std::string_view name)>;

// How command lines reach a command interpreter. This is all the renaming run
// knows of the platform it runs on.
struct Interpreter {
    // Hands one command line to the interpreter, waits for it to end and
    // returns its exit status (0 means the line did what it says), or
    // interpreter_not_started.
    std::function<int(const char* line)> run;

    // Left empty when run's status is exact: each line then holds one
    // command, and its status alone tells whether the file was renamed.
    //
    // Set when the status cannot be trusted to say that (some interpreters
    // return 0 for a file that is not there, and a line of several commands
    // has the status of its last one). Consecutive commands are then joined
    // into one line, "ren A B & ren C D & ...", of at most line_limit
    // characters, and each file is judged by the names of the folder before
    // and after its line. It calls visit with the name of every entry of the
    // current folder, in the form in which the platform compares names
    // (where case does not matter, in lower case); names that cannot be
    // written in that form may be passed over. Returns false when the folder
    // could not be read.
    std::function<bool(const NameVisitor& visit)> list_folder;

    // With list_folder: the longest line run takes.
    std::size_t line_limit = 0;
};

// The interpreter of the platform this program was built for.
Interpreter platform_interpreter();
