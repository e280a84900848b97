// Systems whose shell has no "ren": commands go to our own stand-in, in this
// process, and its status is exact.

#ifndef _GNU_SOURCE
#define _GNU_SOURCE 1 // renameat2 and RENAME_NOREPLACE
#endif

#include "interpreter.hpp"
#include "standin.hpp"

#include "../rename_command.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>
#if defined(__linux__)
#include <stdio.h>
#endif

int rename_by_link(const char* from, const char* to)
{
    // linkat without AT_SYMLINK_FOLLOW links a symbolic link itself, as a
    // rename would move it.
    if (linkat(AT_FDCWD, from, AT_FDCWD, to, 0) != 0) {
        return errno;
    }
    if (unlinkat(AT_FDCWD, from, 0) != 0) {
        const int error = errno;
        unlinkat(AT_FDCWD, to, 0); // back to one name, as before
        return error;
    }
    return 0;
}

int rename_no_replace(const char* from, const char* to)
{
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) {
        return 0;
    }
    const int error = errno;
    // EINVAL: this file system does not offer the flag; ENOSYS: the kernel
    // does not know the call. Both still allow a rename that never replaces.
    if (error != EINVAL && error != ENOSYS) {
        return error;
    }
#endif
    return rename_by_link(from, to);
}

namespace {

bool is_plain_name(std::string_view name)
{
    return name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

const char* reason_for(int error)
{
    switch (error) {
    case ENOENT:
        return "The file to rename does not exist.";
    case EEXIST:
    case ENOTEMPTY:
        return "A file of the new name already exists.";
    default:
        return std::strerror(error);
    }
}

} // namespace

int run_standin_command(const char* command)
{
    RenameNames names;
    if (!parse_rename_command(command, names)) {
        std::fprintf(stderr, "The command is not understood: %s\n", command);
        return 1;
    }
    if (!is_plain_name(names.from) || !is_plain_name(names.to)) {
        std::fprintf(stderr, "Only files of the current folder can be renamed: %s\n", command);
        return 1;
    }
    const std::string from(names.from);
    const std::string to(names.to);
    const int error = rename_no_replace(from.c_str(), to.c_str());
    if (error != 0) {
        std::fprintf(stderr, "%s\n", reason_for(error));
        return 1;
    }
    return 0;
}

Interpreter platform_interpreter()
{
    return Interpreter{run_standin_command, {}};
}
