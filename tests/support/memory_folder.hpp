// A folder kept in memory, with a command interpreter that renames in it:
// the one the unit tests of the run and the fuzzer of whole runs both use.
// Every entry has a content (a number) that a rename moves with it, so a
// lost or replaced file shows, and an identity as the platform would give
// it. Its interpreter can be made to behave as each interpreter the run may
// meet, and something else can change the folder before each line.
#pragma once

#include "platform/interpreter.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct MemoryFolder {
    // Each entry's name and its content.
    std::map<std::string, std::uint64_t> entries;
    // The entries that are no regular file (a folder, a dangling link),
    // which its reading gives as folders: a rename moves the mark with the
    // entry.
    std::set<std::string> not_files;

    // How its interpreter behaves. Exact, it takes one command a line and
    // says why a rename failed, as the stand-in does; otherwise it takes
    // joined lines of up to line_limit characters, runs every command of a
    // line, and answers with the last one's status.
    bool exact = false;
    std::size_t line_limit = 8000;
    bool always_zero = false;                // answers 0 whatever happened
    bool renames = true;                     // false: renames nothing at all
    bool copies = false;                     // copies a file to its new name instead of renaming it
    std::set<std::size_t> lines_not_started; // by number, from 0: the interpreter cannot start
    std::optional<int> exits_with;           // the status of every line, whatever it did
    std::optional<Failure> lines_fail_with;  // every line fails as a whole, its commands not run
    bool gives_identities = true;
    bool rename_changes_identity = false; // as FAT may give a renamed file a new index
    std::size_t other_names_shown = 0;    // names its reading shows beside its entries
    // Something else that changes the folder just before each line: line is
    // its number, from 0, and text what the run hands the interpreter.
    std::function<void(MemoryFolder& folder, std::size_t line, std::string_view text)> before_line;
    // Something else that changes the folder just before each reading of it:
    // listing is its number, from 0.
    std::function<void(MemoryFolder& folder, std::size_t listing)> before_listing;

    // What it was asked and did.
    std::vector<std::string> lines;    // as handed to it, those not started too
    std::vector<std::string> commands; // each command it ran, in order
    std::set<std::uint64_t> copied;    // the contents its copies made
    std::size_t listings = 0;
    std::size_t look_ups = 0;
    std::size_t identifications = 0;

    // Adds an entry of a new content; returns the content.
    std::uint64_t add(const std::string& name);
    void add(const std::set<std::string>& names);
    void remove(const std::string& name);
    // Moves the entry old_name, content and identity, to new_name, which is
    // free; the identity as rename_changes_identity says.
    void move(const std::string& old_name, const std::string& new_name);
    bool has(const std::string& name) const;
    // What an entry is: a folder where it is marked as no regular file.
    EntryType type_of(const std::string& name) const;
    std::set<std::string> names() const;

    // Runs one command as the interpreter does; returns its status, and
    // where it fails, why.
    int run_command(std::string_view command, Failure& failure);

    // The interpreter, which keeps a pointer to this folder.
    Interpreter interpreter();

private:
    std::map<std::string, FileIdentity> identities_;
    FileIdentity last_identity_ = 0;
    std::uint64_t last_content_ = 0;

    LineResult run_line(const char* text);
};
