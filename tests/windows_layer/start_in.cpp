// Starts a program, named by its full path, in FOLDER, written as the case
// needs (\\?\Z:\..., say), and passes on its exit status. Its standard
// streams are this program's.
//   start_in FOLDER PROGRAM

#include <cstdio>
#include <string>

#include <windows.h>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: start_in FOLDER PROGRAM\n");
        return 125;
    }
    std::string command_line = std::string("\"") + argv[2] + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessA(argv[2], command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, argv[1],
                       &startup, &process) == 0) {
        std::fprintf(stderr, "start_in: cannot start %s in %s (error %lu)\n", argv[2], argv[1],
                     GetLastError());
        return 125;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 125;
    GetExitCodeProcess(process.hProcess, &status);
    return static_cast<int>(status);
}
