// Stands in for the command interpreter: appends the command line it was
// started with to the file that REN_FAKE_SHELL_LOG names, renames nothing,
// and ends with status 0.

#include <cstdio>
#include <cstdlib>

#include <windows.h>

int main()
{
    const char* log = std::getenv("REN_FAKE_SHELL_LOG");
    if (log == nullptr) {
        return 0;
    }
    std::FILE* out = std::fopen(log, "ab");
    if (out == nullptr) {
        return 0;
    }
    std::fprintf(out, "%s\n", GetCommandLineA());
    std::fclose(out);
    return 0;
}
