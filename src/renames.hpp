// The renaming run: the rename command of each file, in their fixed order,
// handed to an interpreter, and a report of each file that was not renamed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/interpreter.hpp"
#include "rename_command.hpp"

// Room for one command line. The longest, for the output file of pair
// 2147483647, takes 38 characters.
constexpr std::size_t command_buffer_size = 100;

// What joins consecutive commands into one line where the interpreter takes
// several a line; each runs whatever became of the one before. No name the
// run uses contains it.
inline constexpr std::string_view command_separator = " & ";

enum class PairFile { input, output };

// Writes the rename command for one file of pair k (1 is the sample pair) into
// buffer and returns its length.
int format_rename_command(char (&buffer)[command_buffer_size], int k, PairFile file);

// What a renaming run did.
struct RenameTally {
    std::int64_t commands = 0;
    std::int64_t failed = 0;
};

// Renames the sample pair and pairs 2..count, input before output, in that
// order, through the interpreter: one command a line where its status is
// exact, otherwise as many joined commands a line as it takes, each file then
// judged by the folder's names before and after its line. A failed rename
// does not stop the ones after it. Each file that did not get its new name is
// named on errors, after whatever the interpreter said about its line.
RenameTally run_renames(int count, const Interpreter& shell, std::FILE* errors);
