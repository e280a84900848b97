// The floor for the benchmark: exactly one no-replace rename call per file,
// in ren's order, and nothing else; no count reading, no info file, no checks.
//   floor N

#ifndef _GNU_SOURCE
#define _GNU_SOURCE 1
#endif

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include <fcntl.h>
#include <stdio.h>

int main(int argc, char** argv)
{
    const long count = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1;
    char from[32];
    char to[32];
    int failed = 0;
    for (long k = 1; k <= count; ++k) {
        for (const char* side : {"in", "out"}) {
            if (k == 1) {
                std::snprintf(from, sizeof from, "sample.%s", side);
            } else {
                std::snprintf(from, sizeof from, "test%ld.%s", k, side);
            }
            std::snprintf(to, sizeof to, ".%ld.%s", k, side);
            failed |= renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
        }
    }
    return failed != 0 ? 1 : 0;
}
