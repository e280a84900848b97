// Systems whose shell has no "ren": commands go to our own stand-in, in this
// process, and its status is exact. The folder is read with getdents64 on
// Linux and readdir elsewhere.

#ifndef _GNU_SOURCE
#define _GNU_SOURCE 1 // getdents64
#endif

#include "interpreter.hpp"
#include "standin.hpp"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Hands visit the names of the open folder (its descriptor, which is closed),
// one at a time; returns 0, or the errno value that stopped the reading.
int list_open_folder(int descriptor, const NameVisitor& visit)
{
    DIR* folder = descriptor < 0 ? nullptr : fdopendir(descriptor);
    if (folder == nullptr) {
        const int error = errno;
        if (descriptor >= 0) {
            close(descriptor);
        }
        return error;
    }
    int error = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(folder);
        if (entry == nullptr) {
            error = errno;
            break;
        }
        const std::string_view name = entry->d_name;
        visit(NameBatch{&name, 1});
    }
    closedir(folder);
    return error;
}

#if defined(__linux__)

// The length of an entry's name: up to its NUL, which lies within the
// record.
std::size_t entry_name_length(const dirent64* entry)
{
    return strnlen(entry->d_name, entry->d_reclen - offsetof(dirent64, d_name));
}

// Hands every entry's name to visit; returns 0, or the errno value that
// stopped the reading. The entries are read from the kernel in large pieces,
// and the names of each piece handed on together, where they lie.
int list_current_folder(const NameVisitor& visit)
{
    const int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return errno;
    }
    alignas(alignof(dirent64)) char entries[1 << 15];
    // The names are handed on a few hundred at a time: enough that the call
    // costs nothing a name, few enough to take little memory.
    std::string_view names[256];
    int error = 0;
    for (;;) {
        const ssize_t got = getdents64(folder, entries, sizeof entries);
        if (got <= 0) {
            error = got < 0 ? errno : 0;
            break;
        }
        std::size_t count = 0;
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
            if (count == std::size(names)) {
                visit(NameBatch{names, count});
                count = 0;
            }
            names[count++] = std::string_view(entry->d_name, entry_name_length(entry));
            at += entry->d_reclen;
        }
        visit(NameBatch{names, count});
    }
    close(folder);
    return error;
}

#else

// Hands every entry's name to visit; returns 0, or the errno value that
// stopped the reading.
int list_current_folder(const NameVisitor& visit)
{
    return list_open_folder(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC), visit);
}

#endif

std::vector<std::string> list_subfolders()
{
    std::vector<std::string> subfolders;
    const int descriptor = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    list_open_folder(descriptor, [&subfolders](NameBatch batch) {
        for (const std::string_view name : batch) {
            if (name == "." || name == "..") {
                continue;
            }
            const std::string entry(name);
            struct stat found {};
            if (fstatat(AT_FDCWD, entry.c_str(), &found, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISDIR(found.st_mode)) {
                subfolders.push_back(entry);
            }
        }
    });
    return subfolders;
}

int list_subfolder(const char* subfolder, const NameVisitor& visit)
{
    return list_open_folder(open(subfolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC),
                            visit);
}

// Looks up one name on the folder's own descriptor, opened once: the name is
// not resolved through the folder's path again for each file.
int look_up_in_current_folder(const char* name)
{
    static const int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat entry {};
    return fstatat(folder < 0 ? AT_FDCWD : folder, name, &entry, AT_SYMLINK_NOFOLLOW) == 0 ? 0
                                                                                           : errno;
}

} // namespace

Interpreter platform_interpreter()
{
    Interpreter interpreter;
    interpreter.run = run_standin_command;
    interpreter.list_folder = list_current_folder;
    interpreter.look_up = look_up_in_current_folder;
    interpreter.list_subfolders = list_subfolders;
    interpreter.list_subfolder = list_subfolder;
    return interpreter;
}
