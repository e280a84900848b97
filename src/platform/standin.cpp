// The stand-in for a command interpreter on systems whose shell has no "ren":
// it understands "ren OLD NEW" alone and renames without ever replacing.

#ifndef _GNU_SOURCE
#define _GNU_SOURCE 1 // renameat2 and RENAME_NOREPLACE
#endif

#include "standin.hpp"

#include "rename_command.hpp"

#include <cerrno>
#include <string>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <stdio.h>
#endif

int rename_by_link(const char* old_name, const char* new_name)
{
    // linkat without AT_SYMLINK_FOLLOW links a symbolic link itself, as a
    // rename would move it.
    if (linkat(AT_FDCWD, old_name, AT_FDCWD, new_name, 0) != 0) {
        return errno;
    }
    if (unlinkat(AT_FDCWD, old_name, 0) != 0) {
        const int error = errno;
        unlinkat(AT_FDCWD, new_name, 0); // back to one name, as before
        return error;
    }
    return 0;
}

int rename_by_claim(const char* old_name, const char* new_name)
{
    // A missing file is told as such, and costs the folder no new entry.
    struct stat entry {};
    if (fstatat(AT_FDCWD, old_name, &entry, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno;
    }
    // O_EXCL with O_CREAT fails on any entry of that name, a link included:
    // a name someone else holds is never taken from them.
    const int claim =
        openat(AT_FDCWD, new_name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (claim < 0) {
        return errno;
    }
    close(claim);
    // The new name now holds only the empty file made just now, so the one
    // thing this rename can replace is that claim.
    if (renameat(AT_FDCWD, old_name, AT_FDCWD, new_name) != 0) {
        const int error = errno;
        unlinkat(AT_FDCWD, new_name, 0);
        return error;
    }
    return 0;
}

namespace {

// The errors with which linkat says that the file system keeps no hard links
// (or no more of them for this file), rather than anything about the names.
bool says_no_links(int error)
{
    return error == EPERM || error == EOPNOTSUPP || error == ENOTSUP || error == ENOSYS ||
           error == EMLINK;
}

} // namespace

int rename_no_replace(const char* old_name, const char* new_name)
{
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (renameat2(AT_FDCWD, old_name, AT_FDCWD, new_name, RENAME_NOREPLACE) == 0) {
        return 0;
    }
    const int error = errno;
    // EINVAL: this file system does not offer the flag (FUSE file systems
    // whose daemon takes no rename flags among them); ENOSYS: the kernel does
    // not know the call. Both still allow a rename that never replaces.
    if (error != EINVAL && error != ENOSYS) {
        return error;
    }
#endif
    const int link_error = rename_by_link(old_name, new_name);
    if (!says_no_links(link_error)) {
        return link_error;
    }
    // FAT and exFAT, for one, have neither the flag nor hard links.
    return rename_by_claim(old_name, new_name);
}

namespace {

bool is_plain_name(std::string_view name)
{
    return name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

LineResult failed(Failure failure, int error = 0, std::string command = {})
{
    return LineResult{true, 1, failure, error, std::move(command), {}};
}

LineResult failed_with(int error)
{
    switch (error) {
    case ENOENT:
        return failed(Failure::no_such_file);
    case EEXIST:
    case ENOTEMPTY:
        return failed(Failure::new_name_taken);
    default:
        return failed(Failure::system_error, error);
    }
}

} // namespace

LineResult run_standin_command(const char* command)
{
    RenameNames names;
    if (!parse_rename_command(command, names)) {
        return failed(Failure::command_not_understood, 0, command);
    }
    if (!is_plain_name(names.old_name) || !is_plain_name(names.new_name)) {
        return failed(Failure::name_outside_folder, 0, command);
    }
    const std::string old_name(names.old_name);
    const std::string new_name(names.new_name);
    const int error = rename_no_replace(old_name.c_str(), new_name.c_str());
    if (error != 0) {
        return failed_with(error);
    }
    return {};
}
