// The few file and stream operations that differ by platform: what writing
// ".info" in one step needs, and keeping the standard streams safe to use.
// Errors are errno values (0 for success), so the caller can name the reason.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Makes the process safe for a run whose reports may have nowhere to go: a
// reader that has gone away does not end the process (writes then fail, and
// the run goes on), and a standard stream that was closed is opened on the
// null device, so a file the program opens never takes its place. Returns
// true when standard output was closed: what is meant for it goes nowhere.
bool protect_standard_streams();

// True when a write failed with error (errno) because the reader of the
// pipe has gone: a reader that has stopped reading is no failure to report.
bool reader_has_gone(int error);

// What replacing an entry of the current folder with a new file must know of
// it before it starts.
struct ReplaceCheck {
    bool exists = false;    // an entry of that name is there
    int error = 0;          // EISDIR for a folder, EACCES for a file the user may not write
    bool read_only = false; // the error is that the file is read-only
    bool keep_mode = false; // it is a regular file whose permission bits the new one keeps
    unsigned mode = 0;
};

// Looks at the entry itself, never at what a link points to.
ReplaceCheck check_replaceable(const char* name);

// Returns 0 where the user may add an entry to the current folder, or the
// errno value with which creating one there would fail as far as can be told
// without creating anything (EACCES, EROFS).
int check_folder_writable();

// What came of writing a new file.
struct NewFileResult {
    int error = 0;
    bool created = false; // false: it could not be created, and EEXIST means the name is taken
};

// Creates name as a new file, never opening, following or replacing an entry
// that is already there, writes text to it as the platform writes text (line
// ends become CR LF on Windows), has it written through to the disk, and
// closes it, checking every step. With
// check.keep_mode it gets check.mode. When a step after the creation fails,
// the new file is removed again.
NewFileResult write_new_file(const char* name, std::string_view text, const ReplaceCheck& check);

// Returns the bytes of name where it is a regular file of at most limit
// bytes (never a link, a pipe or a folder, and never waited for); none
// otherwise. Where given, error is set to 0, or, where name is such a file
// but could not be opened or read, to the errno value why (EBUSY: another
// program holds it open).
std::optional<std::string> read_small_file(const char* name, std::size_t limit,
                                           int* error = nullptr);

// Returns text as write_new_file puts it in a file: line ends as CR LF on
// Windows, as they are elsewhere.
std::string text_as_written(std::string_view text);

// Returns 0 or an errno value from moving the file old_name onto the name
// new_name in one step, replacing the entry of that name (a link itself,
// never what it points to), and having the move written through to the disk. A file held
// open by another program for a moment (a virus scanner, the indexer) is
// waited for, a second at most; EBUSY says it stayed in use.
int replace_entry(const char* old_name, const char* new_name);

// Returns the words for an errno value that a function here returned.
std::string describe_file_error(int error);

// Returns the path of the current folder, for messages; "the current folder"
// when it cannot be had.
std::string current_folder();

// Makes the folder given as the program's argument argument_index (path, as
// the C runtime gives it) the current folder. Returns 0, or an errno value.
// On Windows the path is taken from the command line as the system keeps it,
// in UTF-16, so a folder of any letters is the one meant.
int enter_folder(const char* path, int argument_index);

#ifdef _WIN32
// True when a move onto ".info" that failed with error is to be tried again
// after a moment: the file is held by another program, and is not
// read-only.
bool move_waits_for(unsigned long error, bool target_read_only);

// Returns the errno value that stands nearest to a Windows error code.
int errno_for_windows_error(unsigned long error);
#endif
