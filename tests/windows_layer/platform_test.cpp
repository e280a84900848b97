// Unit tests of the Windows layer itself, built with the MinGW-w64 compiler
// and run under wine: COMSPEC's forms, the system's messages, the error
// codes, and the new file that never takes a name already there.

#include "platform/files.hpp"
#include "platform/interpreter_windows.hpp"
#include "platform/process.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

namespace {

std::string system_cmd()
{
    char folder[MAX_PATH];
    const UINT length = GetSystemDirectoryA(folder, sizeof folder);
    return std::string(folder, length) + "\\cmd.exe";
}

// COMSPEC for the length of a case.
struct Comspec {
    explicit Comspec(const char* value) { SetEnvironmentVariableA("COMSPEC", value); }
    ~Comspec() { SetEnvironmentVariableA("COMSPEC", nullptr); }
    Comspec(const Comspec&) = delete;
    Comspec& operator=(const Comspec&) = delete;
};

TEST(ComspecForms, OnlyAnAbsolutePathToAFileIsTaken)
{
    const std::string cmd = system_cmd();
    std::string forward = cmd;
    for (char& c : forward) {
        c = c == '\\' ? '/' : c;
    }
    // A cmd.exe in the current folder, which a drive-relative or bare name
    // would find.
    std::ofstream("cmd.exe") << "not the interpreter";
    char here[MAX_PATH];
    GetCurrentDirectoryA(sizeof here, here);
    const std::string drive_relative = std::string(here, 2) + "cmd.exe"; // Z:cmd.exe
    struct Case {
        std::string comspec;
        std::string taken;
    };
    const Case cases[] = {
        {cmd, cmd},       {forward, forward},  {drive_relative, cmd},
        {"cmd.exe", cmd}, {".\\cmd.exe", cmd}, {std::string(here, 3), cmd}, // a folder
        {"", cmd},
    };
    for (const Case& c : cases) {
        const Comspec set(c.comspec.c_str());
        EXPECT_EQ(interpreter_path(), c.taken) << "COMSPEC=" << c.comspec;
    }
    std::remove("cmd.exe");
}

TEST(SystemMessages, NameTheProgramWhereTheyHoldAPlaceForIt)
{
    const std::string program = "C:\\Tools\\shell.exe";
    const DWORD errors[] = {ERROR_BAD_EXE_FORMAT, ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED,
                            ERROR_EXE_MACHINE_TYPE_MISMATCH};
    for (const DWORD error : errors) {
        const std::string message = message_for(error, program);
        EXPECT_FALSE(message.empty()) << error;
        EXPECT_EQ(message.find('%'), std::string::npos) << message;
        const std::size_t at = message.find(program);
        if (at != std::string::npos) {
            const char after =
                at + program.size() < message.size() ? message[at + program.size()] : ' ';
            EXPECT_TRUE(after == ' ' || after == '.' || after == ',') << message;
        }
        EXPECT_NE(message.back(), '\n') << message;
    }
}

TEST(ErrorCodes, AreTheNearestErrnoValues)
{
    const struct {
        DWORD windows;
        int error;
    } cases[] = {{ERROR_FILE_NOT_FOUND, ENOENT}, {ERROR_PATH_NOT_FOUND, ENOENT},
                 {ERROR_ACCESS_DENIED, EACCES},  {ERROR_SHARING_VIOLATION, EACCES},
                 {ERROR_DISK_FULL, ENOSPC},      {ERROR_WRITE_PROTECT, EROFS},
                 {ERROR_GEN_FAILURE, EIO}};
    for (const auto& c : cases) {
        EXPECT_EQ(errno_for_windows_error(c.windows), c.error) << c.windows;
    }
    EXPECT_EQ(describe_file_error(EBUSY), "it is in use by another program");
}

TEST(NewFile, IsNeverWrittenThroughAFileThatIsThere)
{
    const char* name = ".info.7.tmp";
    std::ofstream(name, std::ios::binary) << "someone else's file";
    const NewFileResult result = write_new_file(name, "2\n1000\n", ReplaceCheck{});
    EXPECT_FALSE(result.created);
    EXPECT_EQ(result.error, EEXIST);
    std::ifstream in(name, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "someone else's file");
    in.close();
    std::remove(name);
}

TEST(NewFile, IsWrittenWithWindowsLineEnds)
{
    const char* name = ".info.8.tmp";
    std::remove(name);
    const NewFileResult result = write_new_file(name, "3\n1000\n", ReplaceCheck{});
    EXPECT_TRUE(result.created);
    EXPECT_EQ(result.error, 0);
    std::ifstream in(name, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "3\r\n1000\r\n");
    in.close();
    std::remove(name);
}

// The current folder is named by its whole path, however long: lines that
// name it must tell the user which folder they are about.
TEST(CurrentFolder, IsNamedByItsWholePathPastMaxPath)
{
    std::wstring started(32768, L'\0');
    started.resize(GetCurrentDirectoryW(static_cast<DWORD>(started.size()), started.data()));
    const std::wstring part(200, L'd');
    std::wstring deep = started;
    for (int level = 0; level < 2; ++level) {
        deep += L"\\" + part;
        CreateDirectoryW(deep.c_str(), nullptr);
    }
    ASSERT_TRUE(SetCurrentDirectoryW(deep.c_str()));
    const std::string named = current_folder();
    SetCurrentDirectoryW(started.c_str());
    RemoveDirectoryW(deep.c_str());
    RemoveDirectoryW(deep.substr(0, deep.size() - part.size() - 1).c_str());
    EXPECT_EQ(named, std::string(started.begin(), started.end()) + "\\" + std::string(200, 'd') +
                         "\\" + std::string(200, 'd'));
}

// A search that ends with an error other than "no more files" did not read
// the whole folder, and says so; names beyond ASCII are passed over; a long
// search is handed on in batches, every name once and in order.
TEST(FolderSearch, CutShortIsNotTakenForTheWholeFolder)
{
    const struct {
        DWORD last_error;
        int expected;
        int names; // beyond the three of every case
    } cases[] = {{ERROR_NO_MORE_FILES, 0, 0},
                 {ERROR_NETNAME_DELETED, EIO, 0},
                 {ERROR_ACCESS_DENIED, EACCES, 0},
                 {ERROR_NO_MORE_FILES, 0, 700},
                 {ERROR_NETNAME_DELETED, EIO, 511}};
    for (const auto& c : cases) {
        std::vector<std::wstring> names = {L"test2.in", L"\xff11.in", L"sample.in"};
        std::vector<std::string> expected = {"test2.in", "sample.in"};
        for (int k = 0; k < c.names; ++k) {
            names.push_back(L"other" + std::to_wstring(k) + L".txt");
            expected.push_back("other" + std::to_string(k) + ".txt");
        }
        std::size_t given = 1;
        std::vector<std::string> seen;
        const int error = visit_search_results(
            [&seen](NameBatch batch) { seen.insert(seen.end(), batch.begin(), batch.end()); },
            names[0].c_str(),
            [&]() -> const wchar_t* {
                if (given < names.size()) {
                    return names[given++].c_str();
                }
                SetLastError(c.last_error);
                return nullptr;
            });
        EXPECT_EQ(error, c.expected) << c.last_error;
        EXPECT_EQ(seen, expected) << c.last_error << " " << c.names;
    }
}

// A found entry's attributes give its type: a reparse point is a link
// whatever else it is (a junction is a folder too), and the search hands
// each name on with its own entry's type.
TEST(FolderSearch, GivesEachEntrysType)
{
    const struct {
        DWORD attributes;
        EntryType type;
    } cases[] = {{FILE_ATTRIBUTE_NORMAL, EntryType::file},
                 {FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY, EntryType::file},
                 {FILE_ATTRIBUTE_DIRECTORY, EntryType::folder},
                 {FILE_ATTRIBUTE_REPARSE_POINT, EntryType::link},
                 {FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT, EntryType::link},
                 {FILE_ATTRIBUTE_DEVICE, EntryType::other}};
    for (const auto& c : cases) {
        EXPECT_EQ(type_of_attributes(c.attributes), c.type) << c.attributes;
    }
    const std::vector<std::wstring> names = {L".1.in", L"\xff11.in", L".1.out"};
    const EntryType types[] = {EntryType::file, EntryType::other, EntryType::folder};
    std::size_t given = 0;
    std::vector<EntryType> seen;
    visit_search_results(
        [&seen](NameBatch batch) {
            ASSERT_NE(batch.types, nullptr);
            seen.insert(seen.end(), batch.types, batch.types + batch.count);
        },
        names[0].c_str(),
        [&]() -> const wchar_t* {
            if (++given < names.size()) {
                return names[given].c_str();
            }
            SetLastError(ERROR_NO_MORE_FILES);
            return nullptr;
        },
        [&] { return types[given]; });
    EXPECT_EQ(seen, (std::vector<EntryType>{EntryType::file, EntryType::folder}));
}

// A file keeps its identity through a rename, so that a line's file is
// judged renamed by its new name alone; a name that is not there, or a file
// with a second name (a hard link, which would hold both its names at once),
// has none.
TEST(Identities, AreKeptByARenameAndGivenOnlyToAFileOfOneName)
{
    const Interpreter interpreter = platform_interpreter();
    ASSERT_TRUE(interpreter.identify);
    std::remove("id.in");
    std::remove("id.out");
    std::ofstream("id.in", std::ios::binary) << "x";
    std::ofstream("other.in", std::ios::binary) << "y";
    const FileIdentity before = interpreter.identify("id.in");
    EXPECT_NE(before, 0u);
    EXPECT_NE(interpreter.identify("other.in"), before);
    ASSERT_TRUE(MoveFileW(L"id.in", L"id.out"));
    EXPECT_EQ(interpreter.identify("id.out"), before);
    EXPECT_EQ(interpreter.identify("id.in"), 0u);
    ASSERT_TRUE(CreateHardLinkW(L"id.in", L"id.out", nullptr));
    EXPECT_EQ(interpreter.identify("id.out"), 0u);
    EXPECT_EQ(interpreter.identify("id.in"), 0u);
    ASSERT_TRUE(CreateDirectoryW(L"id.folder", nullptr));
    EXPECT_NE(interpreter.identify("id.folder"), 0u);
    RemoveDirectoryW(L"id.folder");
    std::remove("id.in");
    std::remove("id.out");
    std::remove("other.in");
}

// The decisions only a Windows desk shows, each of its inputs alone.

TEST(WindowsDecisions, AMoveWaitsOnlyForAFileHeldByAnotherProgram)
{
    struct Case {
        DWORD error;
        bool read_only;
        bool waits;
    };
    for (const Case& c :
         {Case{ERROR_SHARING_VIOLATION, false, true}, Case{ERROR_LOCK_VIOLATION, false, true},
          // What wine, and some file systems, answer instead.
          Case{ERROR_ACCESS_DENIED, false, true}, Case{ERROR_ACCESS_DENIED, true, false},
          Case{ERROR_SHARING_VIOLATION, true, false}, Case{ERROR_FILE_NOT_FOUND, false, false},
          Case{ERROR_DISK_FULL, false, false}}) {
        EXPECT_EQ(move_waits_for(c.error, c.read_only), c.waits)
            << c.error << (c.read_only ? " read-only" : "");
    }
}

TEST(WindowsDecisions, EnterIsWaitedForOnlyOnAConsoleOfItsOwn)
{
    struct Case {
        bool reported;
        bool input_console;
        bool errors_console;
        unsigned long processes;
        bool waits;
    };
    for (const Case& c : {Case{true, true, true, 1, true},
                          // A shell shares the console and keeps it.
                          Case{true, true, true, 2, false},
                          // Nothing to read.
                          Case{false, true, true, 1, false},
                          // Input or errors redirected: a script, a pipe.
                          Case{true, false, true, 1, false}, Case{true, true, false, 1, false},
                          Case{true, true, true, 0, false}}) {
        EXPECT_EQ(waits_for_enter(c.reported, c.input_console, c.errors_console, c.processes),
                  c.waits)
            << c.reported << c.input_console << c.errors_console << c.processes;
    }
}

TEST(WindowsDecisions, TheInterpreterHasAConsoleOnlyWhereTheProgramHasAWindow)
{
    EXPECT_EQ(interpreter_creation_flags(true),
              static_cast<unsigned long>(CREATE_NEW_PROCESS_GROUP));
    EXPECT_EQ(interpreter_creation_flags(false),
              static_cast<unsigned long>(CREATE_NEW_PROCESS_GROUP | DETACHED_PROCESS));
    EXPECT_EQ(interpreter_creation_flags(false) & CREATE_NO_WINDOW, 0u);
}

TEST(WindowsDecisions, AMissingStandardHandleIsHandedOnAsNone)
{
    EXPECT_EQ(handle_for_interpreter(INVALID_HANDLE_VALUE), nullptr);
    EXPECT_EQ(handle_for_interpreter(nullptr), nullptr);
    const HANDLE stream = GetStdHandle(STD_OUTPUT_HANDLE);
    EXPECT_EQ(handle_for_interpreter(stream), stream);
}

} // namespace
