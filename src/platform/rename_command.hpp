// Reading a "ren OLD NEW" command line back into its two names.
#pragma once

#include <string_view>

// The two names of a "ren OLD NEW" command line.
struct RenameNames {
    std::string_view old_name;
    std::string_view new_name;
};

// Splits a command line of exactly the form "ren OLD NEW" (single spaces, two
// non-empty names). Returns false for anything else. Only an interpreter reads
// a command: the stand-in, and those the tests keep in memory; the run itself
// keeps the names beside the commands it makes.
bool parse_rename_command(std::string_view command, RenameNames& names);
