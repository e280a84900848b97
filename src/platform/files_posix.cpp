// POSIX systems: the file operations behind writing ".info".
//
// Words to the user made here: "the current folder" where its path cannot
// be had; every other error is the system's own words (strerror).

#include "files.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool protect_standard_streams()
{
    std::signal(SIGPIPE, SIG_IGN);
    bool output_closed = false;
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            output_closed = output_closed || fd == 1;
            // open takes the lowest free descriptor, which is this one.
            open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        }
    }
    return output_closed;
}

bool reader_has_gone(int error) { return error == EPIPE; }

ReplaceCheck check_replaceable(const char* name)
{
    ReplaceCheck check;
    struct stat entry {};
    if (lstat(name, &entry) != 0) {
        return check; // nothing there yet, or nothing to learn: creating will tell
    }
    check.exists = true;
    if (S_ISDIR(entry.st_mode)) {
        check.error = EISDIR;
    } else if (S_ISREG(entry.st_mode)) {
        // A file the user may not write stays refused, as opening it would be.
        if (faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) != 0 && errno == EACCES) {
            check.error = EACCES;
            check.read_only = true;
        }
        check.keep_mode = true;
        check.mode = entry.st_mode & 0777;
    }
    return check;
}

int check_folder_writable()
{
    // Adding an entry takes the right to write the folder and to search it.
    return faccessat(AT_FDCWD, ".", W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

namespace {

int write_all(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// The errors with which a file system says it has nothing of this to do:
// no permission bits to set (FAT through FUSE, for one: every file there has
// the same mode, set by the mount, so there is nothing to keep), or nothing
// of its own to write through for fsync.
bool has_nothing_to_set_or_flush(int error)
{
    return error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

} // namespace

std::optional<std::string> read_small_file(const char* name, std::size_t limit, int* error)
{
    int failed = 0;
    // O_NONBLOCK: a pipe is opened without waiting for a writer, and then
    // left unread as no regular file.
    const int fd = open(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    std::optional<std::string> bytes;
    if (fd < 0) {
        // A small regular file that may not be opened (its permission bits)
        // could not be read; anything else (nothing, a link, a larger file)
        // is no small regular file to read.
        failed = errno;
        struct stat entry {};
        if (failed == ENOENT || lstat(name, &entry) != 0 || !S_ISREG(entry.st_mode) ||
            static_cast<std::size_t>(entry.st_size) > limit) {
            failed = 0;
        }
        if (error != nullptr) {
            *error = failed;
        }
        return bytes;
    }
    struct stat entry {};
    if (fstat(fd, &entry) == 0 && S_ISREG(entry.st_mode) && entry.st_size >= 0 &&
        static_cast<std::size_t>(entry.st_size) <= limit) {
        std::string text(limit + 1, '\0');
        std::size_t length = 0;
        ssize_t got = 0;
        while (length < text.size() &&
               (got = read(fd, text.data() + length, text.size() - length)) != 0) {
            if (got < 0) {
                if (errno == EINTR) {
                    continue;
                }
                failed = errno;
                break;
            }
            length += static_cast<std::size_t>(got);
        }
        if (got >= 0 && length <= limit) {
            text.resize(length);
            bytes = std::move(text);
        }
    }
    close(fd);
    if (error != nullptr) {
        *error = failed;
    }
    return bytes;
}

std::string text_as_written(std::string_view text) { return std::string(text); }

NewFileResult write_new_file(const char* name, std::string_view text, const ReplaceCheck& check)
{
    // O_EXCL with O_CREAT fails on any entry of that name, a link included.
    const int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        return {errno, false};
    }
    int error = 0;
    if (check.keep_mode && fchmod(fd, static_cast<mode_t>(check.mode)) != 0 &&
        !has_nothing_to_set_or_flush(errno)) {
        error = errno;
    }
    if (error == 0) {
        error = write_all(fd, text);
    }
    // On the disk before it takes the name ".info", so that after a power
    // cut ".info" is the old file or the new one, whole.
    if (error == 0 && fsync(fd) != 0 && !has_nothing_to_set_or_flush(errno) && errno != EINVAL) {
        error = errno;
    }
    if (close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        unlink(name);
    }
    return {error, true};
}

int replace_entry(const char* old_name, const char* new_name)
{
    if (std::rename(old_name, new_name) != 0) {
        return errno;
    }
    // The folder's new entry to the disk too. The move has been made either
    // way; a file system that cannot do this has nothing to add.
    const int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return 0;
}

std::string describe_file_error(int error) { return std::strerror(error); }

std::string current_folder()
{
    std::vector<char> path(4096);
    for (;;) {
        if (getcwd(path.data(), path.size()) != nullptr) {
            return path.data();
        }
        if (errno != ERANGE || path.size() > (1u << 20)) {
            return "the current folder";
        }
        path.resize(path.size() * 2);
    }
}

int enter_folder(const char* path, int)
{
    // Where the program was started, which every folder argument is taken
    // from, whichever folder was entered before.
    static const int started_in = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (started_in >= 0 && fchdir(started_in) != 0) {
        return errno;
    }
    return chdir(path) == 0 ? 0 : errno;
}
