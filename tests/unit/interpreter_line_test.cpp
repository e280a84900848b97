// The line the Windows command interpreter is given for each form of the
// folder it must run in.

#include "platform/interpreter_line.hpp"

#include "support.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct FolderCase {
    const char* title;
    const char* folder;
    FolderProblem problem; // none: reachable
    const char* start_folder;
    const char* before;
    const char* after;
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << testing::PrintToString(c.folder); }

class InterpreterFolders : public testing::TestWithParam<FolderCase> {};

TEST_P(InterpreterFolders, RunTheCommandsInTheProgramsOwnFolder)
{
    const FolderCase& c = GetParam();
    const InterpreterFolder folder = interpreter_folder(c.folder, "C:\\Windows\\system32");
    EXPECT_EQ(folder.reachable, c.problem == FolderProblem::none);
    EXPECT_EQ(folder.problem, c.problem);
    EXPECT_EQ(folder.start_folder, c.start_folder);
    EXPECT_EQ(folder.before, c.before);
    EXPECT_EQ(folder.after, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, InterpreterFolders,
    testing::Values(
        FolderCase{"a plain drive folder", "C:\\tests\\task1", FolderProblem::none, "", "", ""},
        FolderCase{"the root of a drive", "d:\\", FolderProblem::none, "", "", ""},
        // Handed to cmd as the folder it is.
        FolderCase{"a plain long drive path", "\\\\?\\C:\\tests\\task1", FolderProblem::none,
                   "C:\\tests\\task1", "", ""},
        // A network folder: the line goes there itself, and runs nowhere else.
        FolderCase{"a plain network folder", "\\\\server\\share\\tests", FolderProblem::none,
                   "C:\\Windows\\system32", "pushd \"\\\\server\\share\\tests\" && ( ",
                   " & popd ) || exit 222"},
        FolderCase{"a long network path", "\\\\?\\UNC\\server\\share\\tests", FolderProblem::none,
                   "C:\\Windows\\system32", "pushd \"\\\\server\\share\\tests\" && ( ",
                   " & popd ) || exit 222"},
        FolderCase{"a network folder with a space and an ampersand", "\\\\server\\share\\a b&c",
                   FolderProblem::none, "C:\\Windows\\system32",
                   "pushd \"\\\\server\\share\\a b&c\" && ( ", " & popd ) || exit 222"},
        // Never reached: no command runs there.
        FolderCase{"a network folder with a variable", "\\\\server\\share\\%PATH%",
                   FolderProblem::percent_in_path, "", "", ""},
        // A drive folder is never named on the line: any name is safe there.
        FolderCase{"a drive folder with a percent sign", "C:\\100% done\\tests",
                   FolderProblem::none, "", "", ""},
        FolderCase{"a long drive path with a percent sign", "\\\\?\\C:\\100% done",
                   FolderProblem::none, "C:\\100% done", "", ""},
        FolderCase{"a network folder with a percent sign", "\\\\server\\share\\100% done",
                   FolderProblem::percent_in_path, "", "", ""},
        FolderCase{"a volume path", "\\\\?\\Volume{0b7f1a2e-0000-0000-0000-100000000000}\\tests",
                   FolderProblem::unknown_form, "", "", ""},
        FolderCase{"a device path", "\\\\.\\C:\\tests", FolderProblem::unknown_form, "", "", ""},
        FolderCase{"an empty path", "", FolderProblem::unknown_form, "", "", ""}),
    ByTitle());

// How long a file's name may be in a folder, for its path to stay within
// what cmd's REN can name: the folder's path as the interpreter works in it,
// a separator, the name.
TEST(InterpreterFolders, LeaveRoomForNamesUpToTheLongestPath)
{
    struct Case {
        const char* folder;
        std::size_t path_length;
        std::size_t name_room;
    };
    const std::string deep = "C:\\" + std::string(240, 'd');
    for (const Case& c :
         {Case{"C:\\tests", 8, 250}, Case{"d:\\", 3, 256}, Case{"\\\\?\\C:\\tests", 8, 250},
          Case{deep.c_str(), 243, 15},
          // A network folder is worked in as X:\ and what is below the share.
          Case{"\\\\server\\share", 3, 256}, Case{"\\\\server\\share\\tests", 8, 250},
          Case{"\\\\?\\UNC\\server\\share\\tests", 8, 250}}) {
        const InterpreterFolder folder = interpreter_folder(c.folder, "C:\\Windows\\system32");
        EXPECT_EQ(folder.path_length, c.path_length) << c.folder;
        EXPECT_EQ(folder.name_room, c.name_room) << c.folder;
    }
    EXPECT_EQ(interpreter_folder("C:\\" + std::string(300, 'd'), "C:\\").name_room, 0u);
}

// A line's commands leave room for everything else on cmd's command line:
// the interpreter's path and switches, and for a network folder the pushd
// before the commands and the popd after them.
TEST(InterpreterFolders, LeaveRoomOnTheLineForWhatTheFolderAdds)
{
    const std::string prefix = "\"C:\\Windows\\system32\\cmd.exe\" /d /c ";
    for (const char* path : {"C:\\tests", "\\\\fileserver01\\problems\\contest-2026\\task-a"}) {
        const InterpreterFolder folder = interpreter_folder(path, "C:\\Windows\\system32");
        const std::size_t room = commands_room(prefix.size(), folder);
        EXPECT_EQ(prefix.size() + folder.before.size() + room + folder.after.size() +
                      interpreter_line_margin,
                  interpreter_line_limit)
            << path;
    }
    InterpreterFolder crowded;
    crowded.before = std::string(9000, 'x');
    EXPECT_EQ(commands_room(prefix.size(), crowded), 1u);
}

} // namespace
