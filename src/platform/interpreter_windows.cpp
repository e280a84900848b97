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

#include <cerrno>
#include <cstdio>
#include <string>

#include <windows.h>

namespace {

// cmd takes at most 8191 characters on its command line; what the interpreter's
// path and switches leave of that, less a margin, is for the commands.
constexpr std::size_t interpreter_line_limit = 8191;
constexpr std::size_t line_margin = 64;

bool is_absolute_path(const std::string& path)
{
    const bool drive = path.size() >= 3 &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                       path[1] == ':' && (path[2] == '\\' || path[2] == '/');
    const bool network = path.size() >= 3 && path[0] == '\\' && path[1] == '\\';
    return drive || network;
}

bool is_file(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The program that COMSPEC names, when it names a file by an absolute path;
// otherwise cmd.exe in the system folder.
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
    char system_folder[MAX_PATH];
    const UINT folder_length = GetSystemDirectoryA(system_folder, sizeof system_folder);
    if (folder_length == 0 || folder_length >= sizeof system_folder) {
        return "C:\\Windows\\system32\\cmd.exe";
    }
    return std::string(system_folder, folder_length) + "\\cmd.exe";
}

// The system's words for an error about a program, on one line; "%1" in them
// stands for the program.
std::string message_for(DWORD error, const std::string& program)
{
    char text[512];
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                       0, text, sizeof text, nullptr);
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

// The interpreter gets the program's standard streams, as std::system gives them.
void pass_standard_streams(STARTUPINFOA& startup)
{
    startup.dwFlags |= STARTF_USESTDHANDLES;
    HANDLE* streams[] = {&startup.hStdInput, &startup.hStdOutput, &startup.hStdError};
    const DWORD which[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (int i = 0; i < 3; ++i) {
        *streams[i] = GetStdHandle(which[i]);
        if (*streams[i] != nullptr && *streams[i] != INVALID_HANDLE_VALUE) {
            SetHandleInformation(*streams[i], HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
        }
    }
}

LineOutcome run_interpreter(const std::string& path, const std::string& prefix, const char* line)
{
    // What the run has reported so far comes before what the interpreter says.
    std::fflush(stderr);
    std::string command_line = prefix + line;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    pass_standard_streams(startup);
    PROCESS_INFORMATION process{};
    // In a process group of its own, the interpreter does not get the
    // console's Ctrl-C: the line in hand runs to its end, and the program
    // ends the run after it.
    if (CreateProcessA(path.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                       CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &process) == 0) {
        return LineOutcome{false, 0,
                           "could not start the command interpreter " + path + ": " +
                               message_for(GetLastError(), path)};
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return LineOutcome{true, static_cast<int>(status), {}};
}

// Names with characters beyond ASCII cannot be any of the run's, and are
// passed over.
int list_current_folder(const NameVisitor& visit)
{
    WIN32_FIND_DATAA entry;
    const HANDLE search = FindFirstFileExA("*", FindExInfoBasic, &entry, FindExSearchNameMatch,
                                           nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? 0 : errno_for_windows_error(error); // empty: read
    }
    do {
        const std::string_view name = entry.cFileName;
        bool plain = true;
        for (const char c : name) {
            plain = plain && static_cast<unsigned char>(c) < 0x80 && c != '?';
        }
        if (plain) {
            visit(name);
        }
    } while (FindNextFileA(search, &entry) != 0);
    const DWORD error = GetLastError();
    FindClose(search);
    return error == ERROR_NO_MORE_FILES ? 0 : errno_for_windows_error(error);
}

} // namespace

Interpreter platform_interpreter()
{
    const std::string path = interpreter_path();
    const std::string prefix = "\"" + path + "\" /d /c ";
    Interpreter interpreter;
    interpreter.run = [path, prefix](const char* line) {
        return run_interpreter(path, prefix, line);
    };
    interpreter.list_folder = list_current_folder;
    // Windows compares names whatever their case.
    interpreter.names_ignore_case = true;
    interpreter.folder_check = FolderCheck{prefix.size() + line_margin < interpreter_line_limit
                                               ? interpreter_line_limit - line_margin -
                                                     prefix.size()
                                               : 1};
    return interpreter;
}
