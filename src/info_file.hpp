// Writing ".info": the test count and "1000", put in place in one step.
#pragma once

#include <optional>
#include <string>

// Why ".info" could not be put in place: the step that failed and the errno
// value it failed with. The report words it.
struct InfoProblem {
    enum class Step { none, create, write } step = Step::none;
    int error = 0;
    bool read_only = false;  // the old ".info" is read-only
    bool left_as_is = false; // with no problem: ".info" held those lines already, untouched
};

// Writes ".info" in the current folder: the test count and "1000", one line
// each, with the platform's line ends. The lines go into a new hidden file of
// the folder (".info.N.tmp", N a number), which then takes the name ".info" in
// one step. Whatever ".info" was before (a file, a link, a pipe) is replaced,
// never written through, and stays exactly as it was when any step fails; a
// folder named ".info", or a file there that the user may not write, is
// refused. A ".info" that is a regular file holding exactly those bytes
// already is left as it is, untouched (left_as_is). Returns no problem
// (Step::none) when ".info" holds both lines; otherwise nothing of the new
// file is left behind.
InfoProblem write_info_file(int count);

// Makes the checks write_info_file(count) makes before it creates anything,
// and whether the folder takes a new file, creating nothing: the preview's.
InfoProblem check_info_file(int count);

// True where ".info" is a regular file that holds exactly what
// write_info_file(count) writes.
bool info_file_holds(int count);

// The count on the first line of ".info", where it is a small regular file
// whose first line is a number; none otherwise.
std::optional<long long> info_file_count();

// The name of the info file.
inline constexpr const char* info_name = ".info";

// What an undo does with ".info", or would do.
struct InfoRemoval {
    enum class Step {
        removed,    // it held what a run writes, and was removed
        absent,     // there is none
        left_as_is, // it holds something else (edited by hand, or no regular file)
        unreadable, // it could not be read to tell what it holds, and was left: error says why
        failed,     // it could not be removed: error says why
    } step = Step::absent;
    int error = 0;
};

// True where bytes are what a run writes to ".info": a count from 1 to
// 2147483647, a line end, "1000" and the same line end (LF or CR LF).
bool is_run_info_text(const std::string& bytes);

// What ".info" holds, as the judge would read it.
struct InfoReading {
    enum class Kind {
        absent,     // there is none
        not_read,   // something stands there that is no small regular file (a folder, a link)
        unreadable, // a small regular file that could not be opened or read
        other,      // a file that does not hold what a run writes
        count,      // what a run writes: count, then 1000
    } kind = Kind::absent;
    int count = 0;
    int error = 0; // unreadable: the errno value why
};

// Reads ".info" of the current folder as the judge would: a regular file
// holding a count, then 1000, with either line end.
InfoReading read_info_file();

// Removes ".info" where it is a regular file that holds what a run writes;
// otherwise leaves it as it is. One that is gone when it is removed (another
// undo removed it meanwhile) is absent: its end is the one wanted. With
// only_look, removes nothing: the preview's.
InfoRemoval remove_run_info_file(bool only_look = false);
