// Windows: the file operations behind writing ".info".
//
// Words to the user made here: describe_file_error's words for an error
// the system has none for (a file in use, a name outside the code page),
// and "the current folder" where its path cannot be had.

#include "files.hpp"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

bool protect_standard_streams()
{
    // Writing to a pipe whose reader has gone fails with an error here and
    // raises no signal, and a command interpreter started without standard
    // streams gets none: nothing to do but tell whether there is an output.
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    return output == nullptr || output == INVALID_HANDLE_VALUE;
}

bool reader_has_gone(int error)
{
    // The C runtime gives a pipe whose reader has gone as EINVAL or EPIPE;
    // the system's own code tells: the pipe is being closed, has ended, or
    // has no process at its other end.
    const DWORD system_error = GetLastError();
    return error == EPIPE || system_error == ERROR_NO_DATA || system_error == ERROR_BROKEN_PIPE ||
           system_error == ERROR_PIPE_NOT_CONNECTED;
}

ReplaceCheck check_replaceable(const char* name)
{
    ReplaceCheck check;
    const DWORD attributes = GetFileAttributesA(name);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return check; // nothing there yet, or nothing to learn: creating will tell
    }
    check.exists = true;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        check.error = EISDIR;
    } else if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        // A read-only file stays refused, as opening it would be.
        check.error = EACCES;
        check.read_only = true;
    }
    return check;
}

namespace {

// The calls of advapi32 that folder_denies_adding needs. It is loaded only
// for the preview: linked always, it would cost every start of the program.
struct AccessCalls {
    using GetSecurity = BOOL(WINAPI*)(LPCWSTR, SECURITY_INFORMATION, PSECURITY_DESCRIPTOR, DWORD,
                                      LPDWORD);
    using OpenToken = BOOL(WINAPI*)(HANDLE, DWORD, PHANDLE);
    using Duplicate = BOOL(WINAPI*)(HANDLE, SECURITY_IMPERSONATION_LEVEL, PHANDLE);
    using Check = BOOL(WINAPI*)(PSECURITY_DESCRIPTOR, HANDLE, DWORD, PGENERIC_MAPPING,
                                PPRIVILEGE_SET, LPDWORD, LPDWORD, LPBOOL);
    GetSecurity get_security = nullptr;
    OpenToken open_token = nullptr;
    Duplicate duplicate = nullptr;
    Check check = nullptr;
};

template <typename Call>
bool find_call(HMODULE library, const char* name, Call& call)
{
    call = reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(library, name)));
    return call != nullptr;
}

// True when the folder's security says that this user may not add a file to
// it. Under wine that security is made from the folder's permission bits,
// which an opening of the folder does not check.
bool folder_denies_adding()
{
    const HMODULE library = LoadLibraryW(L"advapi32.dll");
    AccessCalls calls;
    if (library == nullptr || !find_call(library, "GetFileSecurityW", calls.get_security) ||
        !find_call(library, "OpenProcessToken", calls.open_token) ||
        !find_call(library, "DuplicateToken", calls.duplicate) ||
        !find_call(library, "AccessCheck", calls.check)) {
        return false;
    }
    alignas(8) static unsigned char security[1 << 16];
    DWORD needed = 0;
    if (!calls.get_security(L".",
                            OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION |
                                DACL_SECURITY_INFORMATION,
                            security, sizeof security, &needed)) {
        return false; // not to be read: the creation will tell
    }
    HANDLE process_token = nullptr;
    HANDLE token = nullptr;
    bool denied = false;
    if (calls.open_token(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, &process_token) &&
        calls.duplicate(process_token, SecurityImpersonation, &token)) {
        GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE,
                                   FILE_ALL_ACCESS};
        PRIVILEGE_SET privileges;
        DWORD privileges_size = sizeof privileges;
        DWORD granted = 0;
        BOOL allowed = FALSE;
        denied = calls.check(security, token, FILE_ADD_FILE, &mapping, &privileges,
                             &privileges_size, &granted, &allowed) &&
                 !allowed;
    }
    if (token != nullptr) {
        CloseHandle(token);
    }
    if (process_token != nullptr) {
        CloseHandle(process_token);
    }
    return denied;
}

} // namespace

int check_folder_writable()
{
    // Opening the folder for the right to add a file to it is refused where
    // the user does not have that right; it creates nothing.
    const HANDLE folder =
        CreateFileW(L".", FILE_ADD_FILE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) {
        return errno_for_windows_error(GetLastError());
    }
    CloseHandle(folder);
    return folder_denies_adding() ? EACCES : 0;
}

NewFileResult write_new_file(const char* name, std::string_view text, const ReplaceCheck&)
{
    // _O_EXCL with _O_CREAT fails on any entry of that name; _O_TEXT writes
    // each line end as CR LF.
    const int fd = _open(name, _O_WRONLY | _O_CREAT | _O_EXCL | _O_TEXT, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        return {errno, false};
    }
    int error = 0;
    while (error == 0 && !text.empty()) {
        const int chunk = static_cast<int>(text.size() < 4096 ? text.size() : 4096);
        const int written = _write(fd, text.data(), static_cast<unsigned>(chunk));
        if (written < 0) {
            error = errno;
        } else {
            text.remove_prefix(static_cast<std::size_t>(written));
        }
    }
    // On the disk before it takes the name ".info" (FlushFileBuffers), so
    // that after a power cut ".info" is the old file or the new one, whole.
    if (error == 0 && _commit(fd) != 0) {
        error = errno;
    }
    if (_close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        _unlink(name);
    }
    return {error, true};
}

namespace {

// The errno value for a file that could not be opened or read: EBUSY where
// another program holds it open, sharing it with no one.
int read_error(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION
               ? EBUSY
               : errno_for_windows_error(error);
}

} // namespace

std::optional<std::string> read_small_file(const char* name, std::size_t limit, int* error)
{
    if (error != nullptr) {
        *error = 0;
    }
    // Its size first, from the folder: anything but a regular file of at
    // most limit bytes (a folder, a link) is never opened, so never waited
    // for.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (GetFileAttributesExA(name, GetFileExInfoStandard, &data) == 0 ||
        (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
        data.nFileSizeHigh != 0 || data.nFileSizeLow > limit) {
        return std::nullopt;
    }
    // An empty file has nothing to read, but a Unix pipe under wine may show
    // as empty too: it is opened for its attributes alone, which neither
    // waits for a writer nor is refused by another program that holds the
    // file, and only a file on the disk is an empty file.
    const bool empty = data.nFileSizeLow == 0;
    const HANDLE file = CreateFileA(name, empty ? FILE_READ_ATTRIBUTES : GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD failed = GetLastError();
        if (error != nullptr && failed != ERROR_FILE_NOT_FOUND) {
            *error = read_error(failed);
        }
        return std::nullopt;
    }
    std::optional<std::string> bytes;
    std::string text(limit + 1, '\0');
    DWORD got = 0;
    if (GetFileType(file) != FILE_TYPE_DISK) {
        // No file on the disk: a pipe or a device.
    } else if (empty) {
        bytes = std::string();
    } else if (ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &got, nullptr) == 0) {
        if (error != nullptr) {
            *error = read_error(GetLastError());
        }
    } else if (got <= limit) {
        text.resize(got);
        bytes = std::move(text);
    }
    CloseHandle(file);
    return bytes;
}

std::string text_as_written(std::string_view text)
{
    std::string written;
    for (const char c : text) {
        if (c == '\n') {
            written += '\r';
        }
        written += c;
    }
    return written;
}

int errno_for_windows_error(unsigned long error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    default:
        return EIO;
    }
}

namespace {

// How long a file held open by another program is waited for, in steps.
constexpr int move_tries = 20;
constexpr DWORD wait_between_tries_ms = 50;

} // namespace

bool move_waits_for(unsigned long error, bool target_read_only)
{
    // The errors with which a move onto a file that another program holds
    // open fails (wine, and some file systems, answer access denied). A
    // read-only file is refused at once, as no wait would change that.
    const bool in_use = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
                        error == ERROR_ACCESS_DENIED;
    return in_use && !target_read_only;
}

int replace_entry(const char* old_name, const char* new_name)
{
    // Without MOVEFILE_COPY_ALLOWED this is a rename within the volume, never
    // a copy; the folder is the same for both names.
    DWORD error = ERROR_SUCCESS;
    for (int attempt = 0; attempt < move_tries; ++attempt) {
        if (MoveFileExA(old_name, new_name, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) !=
            0) {
            return 0;
        }
        error = GetLastError();
        const DWORD attributes = GetFileAttributesA(new_name);
        const bool read_only =
            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
        if (!move_waits_for(error, read_only)) {
            return errno_for_windows_error(error);
        }
        Sleep(wait_between_tries_ms);
    }
    return EBUSY;
}

std::string describe_file_error(int error)
{
    if (error == EBUSY) {
        return "it is in use by another program";
    }
    if (error == EILSEQ) {
        return "its name holds letters outside the system's code page, and the program could "
               "not be given the name as typed";
    }
    return std::strerror(error);
}

std::string current_folder()
{
    // Read in UTF-16, which holds a path of any length (the ANSI call fails
    // past MAX_PATH), then written in the ANSI code page, as every other
    // line's text is; asked first for its length.
    const DWORD needed = GetCurrentDirectoryW(0, nullptr);
    std::wstring wide(needed, L'\0');
    const DWORD length = needed == 0 ? 0 : GetCurrentDirectoryW(needed, wide.data());
    if (length == 0 || length >= needed) {
        return "the current folder";
    }
    const int size = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(length), nullptr,
                                         0, nullptr, nullptr);
    std::string path(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    if (size <= 0 || WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(length),
                                         path.data(), size, nullptr, nullptr) != size) {
        return "the current folder";
    }
    return path;
}

namespace {

// The system's UTF-16 arguments, as CommandLineToArgvW splits them, or null.
// shell32 is loaded only here, where a folder is given: linked always, it
// would cost every start of the program under wine a good part of its time.
LPWSTR* wide_arguments(int& count)
{
    using Split = LPWSTR*(WINAPI*)(LPCWSTR, int*);
    const HMODULE shell = LoadLibraryW(L"shell32.dll");
    if (shell == nullptr) {
        return nullptr;
    }
    const auto split = reinterpret_cast<Split>(
        reinterpret_cast<void*>(GetProcAddress(shell, "CommandLineToArgvW")));
    return split == nullptr ? nullptr : split(GetCommandLineW(), &count);
}

// True when the program's command line is in the ANSI code page exactly, so
// that the C runtime's arguments are what was typed.
bool command_line_is_exact_in_ansi()
{
    if (GetACP() == CP_UTF8) {
        return true;
    }
    BOOL lossy = FALSE;
    const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, GetCommandLineW(), -1,
                                           nullptr, 0, nullptr, &lossy);
    return length > 0 && lossy == FALSE;
}

} // namespace

int enter_folder(const char* path, int argument_index)
{
    // The C runtime's arguments are in the ANSI code page, where letters it
    // lacks become look-alikes (τεστ becomes test): the system's own UTF-16
    // command line names the folder meant. It is taken where it is the same
    // argument, read the C runtime's way; otherwise the ANSI argument only
    // where the whole command line is in the code page exactly, and where
    // neither holds, no folder at all: never one the argument only looks like.
    // Where the program was started, which every folder argument is taken
    // from, whichever folder was entered before.
    static const std::wstring started_in = [] {
        std::wstring folder(32768, L'\0');
        const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), &folder[0]);
        folder.resize(length < folder.size() ? length : 0);
        return folder;
    }();
    if (!started_in.empty() && !SetCurrentDirectoryW(started_in.c_str())) {
        return errno_for_windows_error(GetLastError());
    }
    int count = 0;
    LPWSTR* wide = wide_arguments(count);
    bool same = false;
    if (wide != nullptr && argument_index < count) {
        char ansi[32768];
        const int length = WideCharToMultiByte(CP_ACP, 0, wide[argument_index], -1, ansi,
                                               sizeof ansi, nullptr, nullptr);
        same = length > 0 && std::strcmp(ansi, path) == 0;
    }
    if (!same && !command_line_is_exact_in_ansi()) {
        LocalFree(wide);
        return EILSEQ;
    }
    const BOOL changed =
        same ? SetCurrentDirectoryW(wide[argument_index]) : SetCurrentDirectoryA(path);
    const DWORD error = changed ? 0 : GetLastError();
    LocalFree(wide);
    return changed ? 0 : errno_for_windows_error(error);
}
