/* The Windows floor for the benchmark under wine: the least work the job
 * needs of the Windows side, in a minimal C program. It reads the count from
 * standard input, reads the folder once (FindFirstFileExW), writes ".info"
 * under a temporary name, flushes it (FlushFileBuffers) and moves it into
 * place (MoveFileEx, replacing and written through), joins the ren commands
 * into lines of at most what cmd takes, and starts cmd.exe /d /c by its full
 * path for each line, waiting for it. Without a console window it gives cmd
 * no console, as ren.exe does. It checks nothing else.
 *   floor_windows.exe < count */

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

/* cmd's limit, less the margin ren.exe keeps. */
#define LINE_LIMIT (8191 - 64)

static char line[LINE_LIMIT + 1];
static size_t line_length = 0;
static char cmd[MAX_PATH];
static char command_line[LINE_LIMIT + MAX_PATH + 16];

static void run_line(void)
{
    STARTUPINFOA startup;
    PROCESS_INFORMATION process;
    const DWORD flags =
        CREATE_NEW_PROCESS_GROUP | (GetConsoleWindow() == NULL ? DETACHED_PROCESS : 0);
    if (line_length == 0) {
        return;
    }
    snprintf(command_line, sizeof command_line, "\"%s\" /d /c %s", cmd, line);
    memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    if (CreateProcessA(cmd, command_line, NULL, NULL, TRUE, flags, NULL, NULL, &startup,
                       &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    line_length = 0;
}

static void add_command(const char* command)
{
    const size_t length = strlen(command);
    if (line_length != 0 && line_length + 3 + length > (size_t)(LINE_LIMIT - strlen(cmd) - 9)) {
        run_line();
    }
    if (line_length != 0) {
        memcpy(line + line_length, " & ", 3);
        line_length += 3;
    }
    memcpy(line + line_length, command, length + 1);
    line_length += length;
}

int main(void)
{
    char input[32];
    WIN32_FIND_DATAW entry;
    HANDLE search;
    HANDLE info;
    DWORD written;
    char text[32];
    char command[64];
    int count;
    int k;
    if (fgets(input, sizeof input, stdin) == NULL) {
        return 2;
    }
    count = atoi(input);
    search = FindFirstFileExW(L"*", FindExInfoBasic, &entry, FindExSearchNameMatch, NULL,
                              FIND_FIRST_EX_LARGE_FETCH);
    if (search != INVALID_HANDLE_VALUE) {
        while (FindNextFileW(search, &entry)) {
        }
        FindClose(search);
    }
    info = CreateFileW(L".info.0.tmp", GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                       NULL);
    if (info == INVALID_HANDLE_VALUE) {
        return 2;
    }
    snprintf(text, sizeof text, "%d\r\n1000\r\n", count);
    WriteFile(info, text, (DWORD)strlen(text), &written, NULL);
    FlushFileBuffers(info);
    CloseHandle(info);
    MoveFileExW(L".info.0.tmp", L".info", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);

    GetSystemDirectoryA(cmd, sizeof cmd);
    strcat(cmd, "\\cmd.exe");
    add_command("ren sample.in .1.in");
    add_command("ren sample.out .1.out");
    for (k = 2; k <= count; ++k) {
        snprintf(command, sizeof command, "ren test%d.in .%d.in", k, k);
        add_command(command);
        snprintf(command, sizeof command, "ren test%d.out .%d.out", k, k);
        add_command(command);
    }
    run_line();
    return 0;
}
