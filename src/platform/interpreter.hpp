// The one interface between the renaming run and the platform: how a
// command line reaches an interpreter, and how the folder is read.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Why a file of the run did not get its new name. The words for each are
// the report's.
enum class Failure {
    none,
    interpreter_not_started, // the interpreter could not be started for its line
    folder_not_reached,      // the interpreter could not change to the folder
    folder_unreadable,       // the folder could not be read to check the file
    no_such_file,            // its old name is not there
    new_name_taken,          // its new name is there already
    no_sign_of_rename,       // after its line, the names do not show the rename
    other,                   // in the interpreter's own words: LineOutcome::detail
};

// What came of handing one command line to the interpreter.
struct LineOutcome {
    bool started = true; // false: the interpreter could not be started at all
    int status = 0;      // its exit status, once it has started and ended
    // From an interpreter whose status is exact: why the line's one file was
    // not renamed (none when the status is 0). Any interpreter: why none of
    // the line's commands ran, where it knows (the folder not reached).
    Failure failure = Failure::none;
    // Not started: the interpreter and why it could not be started, as a line
    // of its own. Failure::other: the interpreter's words for it.
    std::string detail;
};

// Called with the name of each entry of a folder.
using NameVisitor = std::function<void(std::string_view name)>;

// How an interpreter whose status cannot tell whether a file was renamed is
// used: some return 0 for a file that is not there, and a line of several
// commands has the status of its last one. Consecutive commands are joined
// into lines, "ren A B & ren C D & ...", of at most line_limit characters,
// and each file is judged by the folder's names before and after its line.
struct FolderCheck {
    std::size_t line_limit = 0;
};

// What the interpreter can and cannot do in the current folder, known from
// its path before anything changes.
struct FolderLimits {
    // Why the interpreter cannot work in the folder at all; empty where it can.
    std::string cannot_work_here;
    // Where the interpreter can name a file only up to a length of its path:
    // the folder path's length, and the longest name a file may have there.
    bool names_limited = false;
    std::size_t folder_path_length = 0;
    std::size_t name_room = 0;
    std::size_t longest_file_path = 0;
};

// How command lines reach a command interpreter, and how the current folder
// is read. This is all the renaming run knows of the platform it runs on.
struct Interpreter {
    // Hands one command line to the interpreter and waits for it to end.
    std::function<LineOutcome(const char* line)> run;

    // Returns 0 once it has called visit with the name of every entry of the
    // current folder, as the folder shows it, or an errno value when the
    // folder could not be read to its end. Names that cannot be any of the
    // run's may be passed over.
    std::function<int(const NameVisitor& visit)> list_folder;

    // True where names that differ only in case are the same file.
    bool names_ignore_case = false;

    // Empty where each line holds one command and its status is exact: 0 means
    // the file was renamed.
    std::optional<FolderCheck> folder_check;

    FolderLimits limits;
};

// The interpreter of the platform this program was built for.
Interpreter platform_interpreter();
