// Starts a program, named by its full path, with COMSPEC set to VALUE in its
// environment, or removed from it when no VALUE is given, and passes on its
// exit status. Its standard streams are this program's. (Under wine, COMSPEC
// comes from wine's registry whatever the caller's environment says, so the
// cases set it here.)
//   with_comspec PROGRAM [VALUE]

#include <cstdio>
#include <string>

#include <windows.h>

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: with_comspec PROGRAM [VALUE]\n");
        return 125;
    }
    SetEnvironmentVariableA("COMSPEC", argc == 3 ? argv[2] : nullptr);
    std::string command_line = std::string("\"") + argv[1] + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessA(argv[1], command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &process) == 0) {
        std::fprintf(stderr, "with_comspec: cannot start %s (error %lu)\n", argv[1],
                     GetLastError());
        return 125;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 125;
    GetExitCodeProcess(process.hProcess, &status);
    return static_cast<int>(status);
}
