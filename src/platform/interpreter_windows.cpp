// Windows: commands go to the system's command interpreter, many to a start,
// joined into one line. Its status says nothing of the commands before the
// last, and some interpreters return 0 for a file that is not there, so each
// rename is judged by the folder's names before and after its line.
//
// The interpreter is always started by its full path, never found by a search
// (which would look in the current folder first, and the folder may come from
// someone else's archive), and with /d, so that no AutoRun command of the
// registry runs before the renames (one that changes folder would send every
// rename elsewhere).

#include "interpreter.hpp"

#include "files.hpp"
#include "interpreter_line.hpp"
#include "interpreter_windows.hpp"

#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <windows.h>
#include <winternl.h>

namespace {

bool is_absolute_path(const std::string& path)
{
    const bool network = path.size() >= 3 && path[0] == '\\' && path[1] == '\\';
    return is_drive_path(path, "\\/") || network;
}

bool is_file(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The system folder, where the interpreter lives and where a line that
// changes to a network folder starts.
std::string system_folder()
{
    char folder[MAX_PATH];
    const UINT length = GetSystemDirectoryA(folder, sizeof folder);
    return length == 0 || length >= sizeof folder ? "C:\\Windows\\system32"
                                                  : std::string(folder, length);
}

} // namespace

std::string interpreter_path()
{
    char value[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA("COMSPEC", value, sizeof value);
    if (length > 0 && length < sizeof value) {
        std::string named(value, length);
        if (is_absolute_path(named) && is_file(named)) {
            return named;
        }
    }
    return system_folder() + "\\cmd.exe";
}

std::string message_for(unsigned long error, const std::string& program)
{
    char text[512];
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, text, sizeof text, nullptr);
    std::string message(text, length);
    const std::size_t insert = message.find("%1");
    if (insert != std::string::npos) {
        message.replace(insert, 2, program);
    }
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.')) {
        message.pop_back();
    }
    return message.empty() ? "error " + std::to_string(error) : message;
}

HANDLE handle_for_interpreter(HANDLE stream)
{
    return stream == INVALID_HANDLE_VALUE ? nullptr : stream;
}

unsigned long interpreter_creation_flags(bool has_console_window)
{
    // In a process group of its own, the interpreter does not get the
    // console's Ctrl-C: the line in hand runs to its end, and the program
    // ends the run after it. Without a console window (started from a
    // window, a launcher or a scheduled task) it gets no console at all, so
    // none can open a window; it writes its messages to the standard
    // handles it is given. (CREATE_NO_WINDOW would give it a console of its
    // own without a window, which costs a console host at every start.)
    return CREATE_NEW_PROCESS_GROUP | (has_console_window ? 0 : DETACHED_PROCESS);
}

namespace {

// The interpreter gets the program's standard streams, as std::system gives
// them. They must be inheritable for the child to get them at all (wine hands
// them on regardless; Windows does not). A stream the program lacks is passed
// as none: INVALID_HANDLE_VALUE would be read by the child as the handle of
// its own process.
void pass_standard_streams(STARTUPINFOA& startup)
{
    startup.dwFlags |= STARTF_USESTDHANDLES;
    HANDLE* streams[] = {&startup.hStdInput, &startup.hStdOutput, &startup.hStdError};
    const DWORD which[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (int i = 0; i < 3; ++i) {
        HANDLE stream = handle_for_interpreter(GetStdHandle(which[i]));
        if (stream != nullptr) {
            SetHandleInformation(stream, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
        }
        *streams[i] = stream;
    }
}

// How lines reach the interpreter: its path, the start of its command line,
// and the folder it must run in.
struct Started {
    std::string path;
    std::string prefix;
    InterpreterFolder folder;
};

LineResult run_interpreter(const Started& started, const char* line)
{
    if (!started.folder.reachable) {
        return LineResult{true, 1, Failure::folder_not_reached, 0, {}, {}};
    }
    // What the run has reported so far comes before what the interpreter
    // says. (Wine's C runtime writes standard error at once whatever its
    // buffer; Windows' does not.)
    std::fflush(stdout);
    std::fflush(stderr);
    std::string command_line = started.prefix + started.folder.before + line + started.folder.after;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    pass_standard_streams(startup);
    PROCESS_INFORMATION process{};
    const DWORD flags = interpreter_creation_flags(GetConsoleWindow() != nullptr);
    const char* start_folder =
        started.folder.start_folder.empty() ? nullptr : started.folder.start_folder.c_str();
    const std::string& path = started.path;
    if (CreateProcessA(path.c_str(), command_line.data(), nullptr, nullptr, TRUE, flags, nullptr,
                       start_folder, &startup, &process) == 0) {
        return LineResult{false, 0,    Failure::interpreter_not_started,
                          0,     path, message_for(GetLastError(), path)};
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (!started.folder.before.empty() && status == folder_not_reached) {
        return LineResult{true, static_cast<int>(status), Failure::folder_not_reached, 0, {}, {}};
    }
    return LineResult{true, static_cast<int>(status), Failure::none, 0, {}, {}};
}

// Returns text in ASCII, or false when it holds any other character.
bool as_ascii(const wchar_t* text, std::string& ascii)
{
    ascii.clear();
    for (; *text != L'\0'; ++text) {
        if (*text >= 0x80) {
            return false;
        }
        ascii += static_cast<char>(*text);
    }
    return true;
}

} // namespace

EntryType type_of_attributes(unsigned long attributes)
{
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return EntryType::link;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return EntryType::folder;
    }
    return (attributes & FILE_ATTRIBUTE_DEVICE) != 0 ? EntryType::other : EntryType::file;
}

int visit_search_results(const NameVisitor& visit, const wchar_t* first_name,
                         const std::function<const wchar_t*()>& next_name,
                         const std::function<EntryType()>& type_of_found)
{
    // The names are handed on a few hundred at a time.
    constexpr std::size_t batch_size = 256;
    std::vector<std::string> names(batch_size);
    std::string_view views[batch_size];
    EntryType types[batch_size];
    const EntryType* const given = type_of_found ? types : nullptr;
    std::size_t count = 0;
    for (const wchar_t* found = first_name; found != nullptr; found = next_name()) {
        if (as_ascii(found, names[count])) {
            views[count] = names[count];
            types[count] = type_of_found ? type_of_found() : EntryType::unknown;
            if (++count == batch_size) {
                visit(NameBatch{views, count, given});
                count = 0;
            }
        }
    }
    // Only "no more files" ends a search that was read to its end.
    const DWORD error = GetLastError();
    if (count != 0) {
        visit(NameBatch{views, count, given});
    }
    return error == ERROR_NO_MORE_FILES ? 0 : errno_for_windows_error(error);
}

namespace {

// The current folder's direct subfolders whose names are ASCII alone (the
// only ones the line about them can name as typed), never a junction, as
// its latest reading found them: noted as the reading goes, so that a
// folder of many files is not searched a second time for its few folders.
struct FoldersSeen {
    bool read = false; // a reading went to its end
    std::vector<std::string> subfolders;

    void note(const WIN32_FIND_DATAW& entry)
    {
        std::string name;
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
            (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 &&
            as_ascii(entry.cFileName, name) && name != "." && name != "..") {
            subfolders.push_back(name);
        }
    }
};

// The names are read as Windows keeps them, in UTF-16: read through the ANSI
// code page, a name of other letters could come back as a look-alike of one
// of the run's ("best fit"). A name with any character beyond ASCII is no
// name of the run's, and is passed over. The subfolders are noted in seen.
int list_current_folder(const NameVisitor& visit, FoldersSeen& seen)
{
    seen = FoldersSeen{};
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileExW(L"*", FindExInfoBasic, &entry, FindExSearchNameMatch,
                                           nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        seen.read = error == ERROR_FILE_NOT_FOUND;
        return error == ERROR_FILE_NOT_FOUND ? 0 : errno_for_windows_error(error); // empty: read
    }
    seen.note(entry);
    const int error = visit_search_results(
        visit, entry.cFileName,
        [&search, &entry, &seen] {
            if (FindNextFileW(search, &entry) == 0) {
                return static_cast<const wchar_t*>(nullptr);
            }
            seen.note(entry);
            return static_cast<const wchar_t*>(entry.cFileName);
        },
        [&entry] { return type_of_attributes(entry.dwFileAttributes); });
    FindClose(search);
    seen.read = error == 0;
    return error;
}

// The current folder's direct subfolders, as its latest reading found them;
// where there was none to its end, read now.
std::vector<std::string> list_subfolders(FoldersSeen& seen)
{
    if (!seen.read) {
        list_current_folder([](NameBatch) {}, seen);
    }
    return seen.subfolders;
}

// Reads a subfolder of the current folder, by its ASCII name, as
// list_current_folder reads the current folder.
int list_subfolder(const char* subfolder, const NameVisitor& visit)
{
    std::wstring pattern;
    for (const char* c = subfolder; *c != '\0'; ++c) {
        pattern += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    }
    pattern += L"\\*";
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry,
                                           FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        return errno_for_windows_error(GetLastError());
    }
    const int error = visit_search_results(visit, entry.cFileName, [&search, &entry] {
        return FindNextFileW(search, &entry) != 0 ? entry.cFileName : nullptr;
    });
    FindClose(search);
    return error;
}

// One of the run's names (ASCII alone) in UTF-16; wide has room for any.
void widen_run_name(const char* name, wchar_t (&wide)[64])
{
    std::size_t length = 0;
    for (; name[length] != '\0' && length + 1 < sizeof wide / sizeof wide[0]; ++length) {
        wide[length] = static_cast<unsigned char>(name[length]);
    }
    wide[length] = L'\0';
}

// Looks up one of the run's names in the current folder.
int look_up_in_current_folder(const char* name)
{
    wchar_t wide[64];
    widen_run_name(name, wide);
    if (GetFileAttributesW(wide) != INVALID_FILE_ATTRIBUTES) {
        return 0;
    }
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
               ? ENOENT
               : errno_for_windows_error(error);
}

// The identity of the entry under one of the run's names in the current
// folder: its file index on the volume, which a rename within the folder
// keeps on NTFS (on FAT a rename may change it, and then the file's names are
// looked up instead). Opened for its attributes alone, which no other opening
// of the file refuses, and closed at once, so that it never stands in the way
// of a rename. A link is not followed. It costs one opening of a name that is
// there; under wine a lookup of a name that is not there searches the whole
// folder.
FileIdentity identify_in_current_folder(const char* name)
{
    wchar_t wide[64];
    widen_run_name(name, wide);
    const HANDLE file = CreateFileW(
        wide, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 0;
    }
    IO_STATUS_BLOCK status;
    FILE_INTERNAL_INFORMATION internal{};
    FILE_STANDARD_INFORMATION standard{};
    const bool known = NtQueryInformationFile(file, &status, &internal, sizeof internal,
                                              FileInternalInformation) >= 0 &&
                       NtQueryInformationFile(file, &status, &standard, sizeof standard,
                                              FileStandardInformation) >= 0;
    CloseHandle(file);
    const auto index = static_cast<FileIdentity>(internal.IndexNumber.QuadPart);
    // A file with a second name (a hard link) could hold its new name and
    // its old one at once. A folder cannot have one.
    const bool one_name = standard.NumberOfLinks == 1 || standard.Directory;
    // ReFS gives all ones where its identity does not fit in 64 bits.
    return known && one_name && index != ~FileIdentity{0} ? index : 0;
}

// Windows 10 can mark a folder case-sensitive (fsutil file setCaseSensitiveInfo);
// where the system knows nothing of it, no folder is.
constexpr int file_case_sensitive_info = 23; // FileCaseSensitiveInfo
constexpr ULONG case_sensitive_folder = 0x1; // FILE_CS_FLAG_CASE_SENSITIVE_DIR

bool folder_is_case_sensitive()
{
    const HANDLE folder = CreateFileW(L".", FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) {
        return false;
    }
    ULONG flags = 0;
    const bool known = GetFileInformationByHandleEx(
                           folder, static_cast<FILE_INFO_BY_HANDLE_CLASS>(file_case_sensitive_info),
                           &flags, sizeof flags) != 0;
    CloseHandle(folder);
    return known && (flags & case_sensitive_folder) != 0;
}

// How lines run in the program's current folder. A folder on a drive is
// simply inherited by the interpreter, whatever its letters; a folder that
// the line itself must name (a network folder, \\?\...) can be named only
// in ASCII, which is all the command line here carries.
InterpreterFolder current_interpreter_folder()
{
    static wchar_t folder[32768];
    const DWORD length = GetCurrentDirectoryW(32768, folder);
    if (length == 0 || length >= 32768) {
        return unreachable_folder(FolderProblem::path_unknown);
    }
    std::string ascii;
    if (as_ascii(folder, ascii)) {
        return interpreter_folder(ascii, system_folder());
    }
    if (folder[0] == L'\\') {
        return unreachable_folder(FolderProblem::letters_beyond_ascii);
    }
    // A drive folder is inherited as it is and never named on the line: only
    // its form and length count, each UTF-16 unit as one character.
    std::string form(length, '_');
    for (DWORD i = 0; i < length; ++i) {
        if (folder[i] < 0x80) {
            form[i] = static_cast<char>(folder[i]);
        }
    }
    return interpreter_folder(form, system_folder());
}

} // namespace

Interpreter platform_interpreter()
{
    Started started;
    started.path = interpreter_path();
    started.prefix = "\"" + started.path + "\" /d /c ";
    started.folder = current_interpreter_folder();
    Interpreter interpreter;
    interpreter.run = [started](const char* line) { return run_interpreter(started, line); };
    const std::shared_ptr<FoldersSeen> seen = std::make_shared<FoldersSeen>();
    interpreter.list_folder = [seen](const NameVisitor& visit) {
        return list_current_folder(visit, *seen);
    };
    interpreter.look_up = look_up_in_current_folder;
    interpreter.identify = identify_in_current_folder;
    interpreter.list_subfolders = [seen] { return list_subfolders(*seen); };
    interpreter.list_subfolder = list_subfolder;
    // Windows compares names whatever their case, unless the folder says
    // otherwise.
    interpreter.names_ignore_case = !folder_is_case_sensitive();
    interpreter.folder_check = FolderCheck{commands_room(started.prefix.size(), started.folder)};
    if (!started.folder.reachable) {
        interpreter.limits.problem = started.folder.problem;
        interpreter.limits.written = started.folder.written;
    } else {
        interpreter.limits.names_limited = true;
        interpreter.limits.folder_path_length = started.folder.path_length;
        interpreter.limits.name_room = started.folder.name_room;
        interpreter.limits.longest_file_path = longest_file_path;
    }
    return interpreter;
}
