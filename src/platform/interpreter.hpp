// The one interface between the renaming run and the platform: how a
// command line reaches an interpreter, and how the folder is read.
#pragma once

#include "../outcome.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What came of handing one command line to the interpreter.
struct LineResult {
    bool started = true; // false: the interpreter could not be started at all
    int status = 0;      // its exit status, once it has started and ended
    // From an interpreter whose status is exact: why the line's one file was
    // not renamed (none when the status is 0). Any interpreter: why none of
    // the line's commands ran, where it knows (the folder not reached).
    Failure failure = Failure::none;
    // Failure::system_error: the errno value the system refused with.
    int error = 0;
    // Not started: the interpreter's path. Failure::command_not_understood
    // and Failure::name_outside_folder: the command.
    std::string subject;
    // Not started: the system's words for why.
    std::string system_words;
};

// What the system knows a file by whatever its name: a rename keeps it. 0 is
// no identity.
using FileIdentity = std::uint64_t;

// What a folder's entry is, as far as its reading or a look at it tells:
// never what a link points to.
enum class EntryType : std::uint8_t {
    unknown, // the reading did not say
    file,    // a regular file
    folder,
    link,  // a symbolic link (on Windows any reparse point), dangling or not
    other, // a named pipe, a device, a socket
};

// Some names of a folder's entries, handed on together: a folder of many
// files is read a few hundred names at a time, with no call a name.
struct NameBatch {
    const std::string_view* names = nullptr;
    std::size_t count = 0;
    // Each name's type, in the same order, where the reading gives them;
    // null where it gives none.
    const EntryType* types = nullptr;

    const std::string_view* begin() const { return names; }
    const std::string_view* end() const { return names + count; }
};

// Called with the names of a folder's entries, a batch at a time, until it
// has had every one.
using NameVisitor = std::function<void(NameBatch batch)>;

// How an interpreter whose status cannot tell whether a file was renamed is
// used: some return 0 for a file that is not there, and a line of several
// commands has the status of its last one. Consecutive commands are joined
// into lines, "ren A B & ren C D & ...", of at most line_limit characters,
// and each file is judged by the folder's names before and after its line.
struct FolderCheck {
    std::size_t line_limit = 0;
};

// Why the interpreter cannot work in the current folder at all.
enum class FolderProblem {
    none,                 // it can
    path_unknown,         // the folder's path could not be had
    unknown_form,         // a path of a form it cannot work in: FolderLimits::written
    percent_in_path,      // a path the line must name holds a %, which it reads as a variable
    letters_beyond_ascii, // a path the line must name holds letters its command line cannot carry
};

// What the interpreter can and cannot do in the current folder, known from
// its path before anything changes.
struct FolderLimits {
    FolderProblem problem = FolderProblem::none;
    std::string written; // FolderProblem::unknown_form: the folder as it is written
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
    std::function<LineResult(const char* line)> run;

    // Returns 0 once it has handed visit the name of every entry of the
    // current folder, as the folder shows it, in batches, or an errno value when the
    // folder could not be read to its end. Names that cannot be any of the
    // run's may be passed over.
    std::function<int(const NameVisitor& visit)> list_folder;

    // Returns the names of the current folder's direct subfolders (never a
    // link to one), and reads one of them by its name as list_folder reads
    // the current folder: asked only where the current folder holds nothing
    // of any run, to say which subfolder does. Either may be empty.
    std::function<std::vector<std::string>()> list_subfolders;
    std::function<int(const char* subfolder, const NameVisitor& visit)> list_subfolder;

    // Returns 0 when the current folder has an entry of the name (the entry
    // itself: a link is not followed), ENOENT when it has none, or another
    // errno value when that cannot be told. Asked for the names of a file
    // whose rename failed, or of a line's files, where looking them up costs
    // less than reading the whole folder again.
    std::function<int(const char* name)> look_up;

    // Returns what the current folder's entry of the name is (the entry
    // itself: a link is not followed), unknown where that cannot be told.
    // Asked only for a name whose type the reading did not give, where the
    // types are wanted. May be empty.
    std::function<EntryType(const char* name)> entry_type;

    // Returns the identity of the entry the current folder has under the
    // name, where that entry has no other name (no second hard link); 0 where
    // the folder has no such entry, the entry has other names, or the system
    // gives no identity. A line's file whose new name holds, after the line,
    // the very entry its old name held just before it was renamed: its old
    // name cannot be there any more, and need not be looked up. Empty where
    // the system gives no identity at all.
    std::function<FileIdentity(const char* name)> identify;

    // True where names that differ only in case are the same file.
    bool names_ignore_case = false;

    // Empty where each line holds one command and its status is exact: 0 means
    // the file was renamed, and Failure::new_name_taken that both names were
    // there when the rename was tried.
    std::optional<FolderCheck> folder_check;

    FolderLimits limits;
};

// The interpreter of the platform this program was built for.
Interpreter platform_interpreter();
