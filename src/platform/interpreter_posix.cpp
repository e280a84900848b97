// Systems whose shell has no "ren": commands go to our own stand-in, in this
// process, and its status is exact. The folder is read with readdir.

#include "interpreter.hpp"
#include "standin.hpp"

#include <cerrno>

#include <dirent.h>

namespace {

// Hands every entry's name to visit; returns 0, or the errno value that
// stopped the reading.
int list_current_folder(const NameVisitor& visit)
{
    DIR* folder = opendir(".");
    if (folder == nullptr) {
        return errno;
    }
    int error = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(folder);
        if (entry == nullptr) {
            error = errno;
            break;
        }
        visit(entry->d_name);
    }
    closedir(folder);
    return error;
}

} // namespace

Interpreter platform_interpreter()
{
    Interpreter interpreter;
    interpreter.run = run_standin_command;
    interpreter.list_folder = list_current_folder;
    return interpreter;
}
