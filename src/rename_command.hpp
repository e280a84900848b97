// Reading a "ren OLD NEW" command line back into its two names.
#pragma once

#include <string_view>

// The two names of a "ren OLD NEW" command line.
struct RenameNames {
    std::string_view from;
    std::string_view to;
};

// Splits a command line of exactly the form "ren OLD NEW" (single spaces, two
// non-empty names). Returns false for anything else. The renaming run takes
// the names of what it asked for from here, and the stand-in interpreter reads
// its commands with it, so both read a command the same way.
bool parse_rename_command(std::string_view command, RenameNames& names);
