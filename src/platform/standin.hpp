// The stand-in for a command interpreter on systems whose shell has no "ren".
// It starts no shell: it understands one command, "ren OLD NEW", and renames
// OLD to NEW in the current folder without ever replacing an existing NEW.
#pragma once

#include "interpreter.hpp"

// Runs one command line. Its status is 0 when the file was renamed;
// otherwise 1, with the failure (and the errno value, or the command, that
// goes with it).
LineResult run_standin_command(const char* command);

// Returns 0 when old_name was renamed to new_name, otherwise an errno value;
// an existing new_name is never replaced.
int rename_no_replace(const char* old_name, const char* new_name);

// Returns 0 or an errno value, as rename_no_replace, renaming by a hard link
// to the new name and removal of the old one; used where the file system
// refuses an atomic no-replace rename.
int rename_by_link(const char* old_name, const char* new_name);

// Returns 0 or an errno value, as rename_no_replace, where the file system
// has neither (FAT, exFAT): claims the new name by creating it as a new empty
// file, which fails when the name is taken, then renames the file onto that
// claim. If the rename fails, the claim is removed and the rename's own error
// returned.
int rename_by_claim(const char* old_name, const char* new_name);
