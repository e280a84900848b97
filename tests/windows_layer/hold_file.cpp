// Holds a file open the way an editor or a virus scanner may, sharing it
// with no one, for a while: creates FILE.held once it holds it, and, after
// MILLISECONDS, lets the file go and removes FILE.held again.
//   hold_file FILE MILLISECONDS

#include <cstdio>
#include <cstdlib>
#include <string>

#include <windows.h>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: hold_file FILE MILLISECONDS\n");
        return 125;
    }
    const HANDLE held = CreateFileA(argv[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "hold_file: cannot open %s (error %lu)\n", argv[1], GetLastError());
        return 125;
    }
    const std::string marker = std::string(argv[1]) + ".held";
    const HANDLE made = CreateFileA(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    CloseHandle(made);
    Sleep(static_cast<DWORD>(std::atoi(argv[2])));
    CloseHandle(held);
    DeleteFileA(marker.c_str());
    return 0;
}
