/* The floor for the benchmark: the least work the job needs, in a minimal
 * program. It reads the count from standard input and the folder once; where
 * the folder holds no old name of the run it says so in one line and stops, as ren
 * does for a finished folder. Otherwise it writes ".info" through a new file
 * flushed to the disk and moved into place (the folder flushed after), makes
 * one no-replace rename call per file in ren's order, and writes each
 * failure's line, the same line ren writes, through one buffered stream. It
 * checks nothing else, and is linked as ren is: statically, or against the
 * shared C library.
 *   floor [--from polygon] < count
 * With --from polygon the old names are Polygon's, spelt as the harness
 * makes them: the input 0001 and the answer 0001.a, four digits. */

#define _GNU_SOURCE 1

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static char report_buffer[1 << 16];

/* One pass over the folder: how many entries look like old names of the run. */
static long old_names_here(int polygon)
{
    DIR* folder = opendir(".");
    if (folder == NULL) {
        return -1;
    }
    long working = 0;
    for (const struct dirent* entry; (entry = readdir(folder)) != NULL;) {
        const char first = entry->d_name[0];
        working += polygon ? first >= '0' && first <= '9' : first == 's' || first == 't';
    }
    closedir(folder);
    return working;
}

int main(int argc, char** argv)
{
    const int polygon =
        argc > 2 && strcmp(argv[1], "--from") == 0 && strcmp(argv[2], "polygon") == 0;
    setvbuf(stderr, report_buffer, _IOFBF, sizeof report_buffer);

    char input[32];
    const ssize_t got = read(0, input, sizeof input - 1);
    input[got > 0 ? got : 0] = '\0';
    const long count = strtol(input, NULL, 10);

    const long working = old_names_here(polygon);
    if (working < 0) {
        return 2;
    }
    if (working == 0) {
        fprintf(stderr,
                "ren: every file of the %ld pairs already has its new name; nothing was "
                "changed\n",
                count);
        return 0;
    }

    char info[32];
    const int length = snprintf(info, sizeof info, "%ld\n1000\n", count);
    const int fd = open(".info.0.tmp", O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 || write(fd, info, (size_t)length) != length || fsync(fd) != 0 || close(fd) != 0 ||
        rename(".info.0.tmp", ".info") != 0) {
        return 2;
    }
    const int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    fsync(folder);
    close(folder);

    long failed = 0;
    char from[32];
    char to[32];
    for (long k = 1; k <= count; ++k) {
        for (int side = 0; side < 2; ++side) {
            const char* ending = side == 0 ? "in" : "out";
            if (polygon) {
                snprintf(from, sizeof from, side == 0 ? "%04ld" : "%04ld.a", k);
            } else if (k == 1) {
                snprintf(from, sizeof from, "sample.%s", ending);
            } else {
                snprintf(from, sizeof from, "test%ld.%s", k, ending);
            }
            snprintf(to, sizeof to, ".%ld.%s", k, ending);
            if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) != 0) {
                ++failed;
                fprintf(stderr, "ren: %s was not renamed to %s: %s\n", from, to,
                        errno == ENOENT ? "there is no such file"
                                        : "the new name is already taken");
            }
        }
    }
    if (failed != 0) {
        fprintf(stderr, "ren: not renamed: %ld of %ld files\n", failed, count < 2 ? 2 : 2 * count);
        return 1;
    }
    return 0;
}
