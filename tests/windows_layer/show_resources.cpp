// Prints what Windows reads of a program's resources: its application
// manifest, then one line for each version string, "Name: value", as
// Explorer's file properties show them. Exits 1 when either is missing.
//   show_resources PROGRAM

#include <cstdio>
#include <string>
#include <vector>

#include <windows.h>

namespace {

bool show_manifest(const char* program)
{
    // Mapped as data only, so none of the program's code runs and its imports are not loaded.
    const HMODULE module = LoadLibraryExA(program, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) {
        return false;
    }
    const HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    bool shown = false;
    if (found != nullptr) {
        const HGLOBAL loaded = LoadResource(module, found);
        const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
        if (data != nullptr) {
            // A resource carries its own size and need not end in a null, so it is written by byte
            // count, not as a string.
            std::fwrite(data, 1, SizeofResource(module, found), stdout);
            std::printf("\n");
            shown = true;
        }
    }
    // The locked data lies inside the mapped module, so this must come after the write.
    FreeLibrary(module);
    return shown;
}

bool show_version(const char* program)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(program, &ignored);
    if (size == 0) {
        return false;
    }
    std::vector<char> info(size);
    if (GetFileVersionInfoA(program, 0, size, info.data()) == 0) {
        return false;
    }
    // A missing string clears this but does not stop the loop, so the remaining ones are still
    // printed.
    bool all = true;
    for (const char* name :
         {"FileVersion", "ProductVersion", "ProductName", "FileDescription", "LegalCopyright"}) {
        // Only this language and code page block is searched; strings stored under another count
        // as missing.
        const std::string path = std::string("\\StringFileInfo\\040904B0\\") + name;
        char* value = nullptr;
        UINT length = 0;
        // On success value points into info, so it is not freed and info must outlive it.
        if (VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) &&
            length > 0) {
            std::printf("%s: %s\n", name, value);
        } else {
            all = false;
        }
    }
    return all;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: show_resources PROGRAM\n");
        return 2;
    }
    // Both run before the results are joined, so a missing manifest does not keep the version
    // strings from being printed.
    const bool manifest = show_manifest(argv[1]);
    const bool version = show_version(argv[1]);
    return manifest && version ? 0 : 1;
}
