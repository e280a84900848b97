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
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a dirent's d_type says an entry is.
EntryType type_of_entry(unsigned char type)
{
    switch (type) {
    case DT_REG:
        return EntryType::file;
    case DT_DIR:
        return EntryType::folder;
    case DT_LNK:
        return EntryType::link;
    case DT_UNKNOWN:
        return EntryType::unknown;
    default:
        return EntryType::other;
    }
}

// What a stat's mode says an entry is.
EntryType type_of_mode(mode_t mode)
{
    if (S_ISREG(mode)) {
        return EntryType::file;
    }
    if (S_ISDIR(mode)) {
        return EntryType::folder;
    }
    return S_ISLNK(mode) ? EntryType::link : EntryType::other;
}

// The entries of the current folder's latest reading that may be folders,
// for the subfolder search: noted as the reading goes, so that a folder of
// many files is not read a second time for its few folders.
struct FoldersSeen {
    bool read = false; // a reading went to its end
    // Each entry's name, and whether the reading said it is a folder (false:
    // it did not say what it is).
    std::vector<std::pair<std::string, bool>> entries;

    void start()
    {
        read = false;
        entries.clear();
    }
    // Notes an entry of type (a dirent's d_type) that may be a folder.
    void note(std::string_view name, unsigned char type)
    {
        if ((type == DT_DIR || type == DT_UNKNOWN) && name != "." && name != "..") {
            entries.emplace_back(std::string(name), type == DT_DIR);
        }
    }
};

// Hands visit the names of the open folder (its descriptor, which is closed),
// one at a time, noting its folders in seen where given; returns 0, or the
// errno value that stopped the reading.
int list_open_folder(int descriptor, const NameVisitor& visit, FoldersSeen* seen = nullptr)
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
        if (seen != nullptr) {
            seen->note(name, entry->d_type);
        }
        const EntryType type = type_of_entry(entry->d_type);
        visit(NameBatch{&name, 1, &type});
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

// Hands every entry's name to visit, noting the folders in seen; returns 0,
// or the errno value that stopped the reading. The entries are read from the
// kernel in large pieces, and the names of each piece handed on together,
// where they lie.
int list_current_folder(const NameVisitor& visit, FoldersSeen& seen)
{
    const int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return errno;
    }
    alignas(alignof(dirent64)) char entries[1 << 15];
    // The names are handed on a few hundred at a time: enough that the call
    // costs nothing a name, few enough to take little memory.
    std::string_view names[256];
    EntryType types[std::size(names)];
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
                visit(NameBatch{names, count, types});
                count = 0;
            }
            types[count] = type_of_entry(entry->d_type);
            names[count++] = std::string_view(entry->d_name, entry_name_length(entry));
            seen.note(names[count - 1], entry->d_type);
            at += entry->d_reclen;
        }
        visit(NameBatch{names, count, types});
    }
    close(folder);
    return error;
}

#else

// Hands every entry's name to visit, noting the folders in seen; returns 0,
// or the errno value that stopped the reading.
int list_current_folder(const NameVisitor& visit, FoldersSeen& seen)
{
    return list_open_folder(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC), visit, &seen);
}

#endif

// The current folder's direct subfolders, never a link: from the entries
// its latest reading noted, each whose type the reading did not give looked
// at once (a file system that gives no types costs a call an entry).
std::vector<std::string> list_subfolders(FoldersSeen& seen)
{
    if (!seen.read) {
        seen.start();
        const int error = list_current_folder([](NameBatch) {}, seen);
        seen.read = error == 0;
    }
    std::vector<std::string> subfolders;
    for (const auto& [name, folder] : seen.entries) {
        struct stat found {};
        if (folder || (fstatat(AT_FDCWD, name.c_str(), &found, AT_SYMLINK_NOFOLLOW) == 0 &&
                       S_ISDIR(found.st_mode))) {
            subfolders.push_back(name);
        }
    }
    return subfolders;
}

int list_subfolder(const char* subfolder, const NameVisitor& visit)
{
    return list_open_folder(open(subfolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC),
                            visit);
}

// The current folder's own descriptor, opened at the first lookup and kept
// while an interpreter for the folder is, so that a name is not resolved
// through the folder's path again for each file.
class OpenFolder {
public:
    OpenFolder() = default;
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    ~OpenFolder()
    {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
    }

    // Looks up one name in the folder, never following a link.
    int look_up(const char* name)
    {
        struct stat entry {};
        return stat_entry(name, entry);
    }

    // What the folder's entry of name is, never following a link.
    EntryType type_of(const char* name)
    {
        struct stat entry {};
        return stat_entry(name, entry) == 0 ? type_of_mode(entry.st_mode) : EntryType::unknown;
    }

private:
    int stat_entry(const char* name, struct stat& entry)
    {
        if (descriptor_ == not_opened) {
            descriptor_ = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }
        return fstatat(descriptor_ < 0 ? AT_FDCWD : descriptor_, name, &entry,
                       AT_SYMLINK_NOFOLLOW) == 0
                   ? 0
                   : errno;
    }

    static constexpr int not_opened = -2;
    int descriptor_ = not_opened;
};

} // namespace

Interpreter platform_interpreter()
{
    Interpreter interpreter;
    interpreter.run = run_standin_command;
    const std::shared_ptr<FoldersSeen> seen = std::make_shared<FoldersSeen>();
    interpreter.list_folder = [seen](const NameVisitor& visit) {
        seen->start();
        const int error = list_current_folder(visit, *seen);
        seen->read = error == 0;
        return error;
    };
    const std::shared_ptr<OpenFolder> folder = std::make_shared<OpenFolder>();
    interpreter.look_up = [folder](const char* name) { return folder->look_up(name); };
    interpreter.entry_type = [folder](const char* name) { return folder->type_of(name); };
    interpreter.list_subfolders = [seen] { return list_subfolders(*seen); };
    interpreter.list_subfolder = list_subfolder;
    return interpreter;
}
