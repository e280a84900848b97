// The one interface between the renaming run and the platform: how a
// command line reaches an interpreter, and how the folder is read.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// What came of handing one command line to the interpreter.
struct LineOutcome {
    bool started = true; // false: the interpreter could not be started at all
    int status = 0;      // its exit status, once it has started and ended
    // Not started: the interpreter and why it could not be started. Started,
    // from an interpreter whose status is exact: why the line's one file was
    // not renamed (empty when the status is 0 or gives no reason).
    std::string why;
};

// The reasons an exact interpreter gives for the two failures the run
// recognises; it words any other in its own way.
inline constexpr std::string_view no_such_file = "there is no such file";
inline constexpr std::string_view new_name_taken = "the new name is already taken";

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
};

// The interpreter of the platform this program was built for.
Interpreter platform_interpreter();
