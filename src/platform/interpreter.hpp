#pragma once

#include <functional>

// How one command line reaches a command interpreter. This is all the renaming
// run knows of the platform it runs on.
struct Interpreter {
    // Hands one command line to the interpreter, waits for it to end and
    // returns its exit status; 0 means the command did what it says.
    std::function<int(const char* command)> run;

    // Left empty when run's status is exact. Set when the status cannot be
    // trusted to say whether a rename happened (some interpreters return 0 for
    // a file that is not there): each rename is then judged by the names
    // before and after it. Tells whether an entry of that name exists in the
    // current folder; when it cannot tell, it answers true.
    std::function<bool(const char* name)> name_exists;
};

// The interpreter of the platform this program was built for.
Interpreter platform_interpreter();
