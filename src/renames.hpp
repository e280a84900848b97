// The renaming run: the rename command of each file, in their fixed order,
// handed to an interpreter, and a report of each file that was not renamed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string_view>

#include "listing.hpp"
#include "platform/interpreter.hpp"
#include "rename_command.hpp"

// Room for one command line. The longest, for the output file of pair
// 2147483647, takes 38 characters.
constexpr std::size_t command_buffer_size = 100;

// What joins consecutive commands into one line where the interpreter takes
// several a line; each runs whatever became of the one before. No name the
// run uses contains it.
inline constexpr std::string_view command_separator = " & ";

// Writes the rename command for one file of pair k (1 is the sample pair) into
// buffer and returns its length.
int format_rename_command(char (&buffer)[command_buffer_size], int k, PairFile file);

// What a renaming run did.
struct RenameTally {
    std::int64_t files = 0;            // the files of the run
    std::int64_t ran = 0;              // whose commands ran
    std::int64_t failed = 0;           // of those, not renamed
    std::int64_t renamed_already = 0;  // left out: they had their new names before the run
    bool stopped = false;              // the run was asked to stop before its end
};

// Asked before each line is handed to the interpreter: true stops the run
// there. A line in hand always runs to its end.
using StopCheck = std::function<bool()>;

// Renames the sample pair and pairs 2..count, input before output, in that
// order, through the interpreter, leaving out the files that before (the
// folder read before the run) shows with their new names already. Where the
// interpreter's status is exact, each line holds one command; otherwise as
// many joined commands a line as fit, each file then judged by the folder's
// names before and after its line. A failed rename does not stop the ones
// after it. Each file that did not get its new name is named on errors, with
// the reason, after whatever the interpreter said about its line. Where stop
// is given and says so, no further line starts.
RenameTally run_renames(int count, const Interpreter& interpreter, const FolderListing& before,
                        std::FILE* errors, const StopCheck& stop = {});
