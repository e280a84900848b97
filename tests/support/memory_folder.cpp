// A folder kept in memory, with a command interpreter that renames in it.

#include "memory_folder.hpp"

#include "platform/rename_command.hpp"
#include "renames.hpp"

#include <cerrno>

// Stands in for the platform during a run: interpreter() hands out closures over this object, a
// line goes through run_line to run_command, and a rename ends in move or add. These change the
// maps that the listing, look-up and identity closures then read. entries decides which names
// exist, and add, move and remove keep identities_ in step with it. Contents and identities count
// up from 1 and are not reused, which leaves 0 to mean that a name has no identity.
std::uint64_t MemoryFolder::add(const std::string& name)
{
    entries[name] = ++last_content_;
    identities_[name] = ++last_identity_;
    return last_content_;
}

void MemoryFolder::add(const std::set<std::string>& names)
{
    for (const std::string& name : names) {
        add(name);
    }
}

void MemoryFolder::remove(const std::string& name)
{
    entries.erase(name);
    identities_.erase(name);
    not_files.erase(name);
}

bool MemoryFolder::has(const std::string& name) const { return entries.count(name) != 0; }

EntryType MemoryFolder::type_of(const std::string& name) const
{
    return not_files.count(name) != 0 ? EntryType::folder : EntryType::file;
}

std::set<std::string> MemoryFolder::names() const
{
    std::set<std::string> names;
    for (const auto& [name, content] : entries) {
        names.insert(name);
    }
    return names;
}

// Copies the entry under the new name, then removes the old one, so the two names must differ or
// the entry would be lost; run_command ensures this by refusing a new name that exists.
void MemoryFolder::move(const std::string& old_name, const std::string& new_name)
{
    entries[new_name] = entries[old_name];
    identities_[new_name] = rename_changes_identity ? ++last_identity_ : identities_[old_name];
    // Read before remove(), which erases the mark together with the old entry.
    const bool not_file = not_files.count(old_name) != 0;
    remove(old_name);
    if (not_file) {
        not_files.insert(new_name);
    }
}

int MemoryFolder::run_command(std::string_view command, Failure& failure)
{
    RenameNames parsed;
    // A command that does not parse gives 1 even with always_zero set, and is not kept in
    // commands.
    if (!parse_rename_command(command, parsed)) {
        failure = Failure::command_not_understood;
        return 1;
    }
    commands.emplace_back(command);
    const std::string old_name(parsed.old_name);
    const std::string new_name(parsed.new_name);
    if (!has(old_name)) {
        failure = Failure::no_such_file;
    } else if (has(new_name)) {
        failure = Failure::new_name_taken;
    } else if (!renames) {
        failure = Failure::system_error;
    } else {
        if (copies) {
            // The old entry stays, and the new one gets a content of its own, by which a copy can
            // be told from a moved file.
            copied.insert(add(new_name));
        } else {
            move(old_name, new_name);
        }
        return 0;
    }
    return always_zero ? 0 : 1;
}

LineResult MemoryFolder::run_line(const char* text)
{
    // Taken before the line is stored, so the first line is number 0; a line that is then not
    // started still uses up its number.
    const std::size_t line = lines.size();
    lines.emplace_back(text);
    if (before_line) {
        before_line(*this, line, text);
    }
    if (lines_not_started.count(line) != 0) {
        return LineResult{false, 0, Failure::interpreter_not_started, 0, "X", "no"};
    }
    if (lines_fail_with) {
        return LineResult{true, 1, *lines_fail_with, 0, {}, {}};
    }
    if (exact) {
        Failure failure = Failure::none;
        const int status = run_command(text, failure);
        return LineResult{true,
                          status,
                          status == 0 ? Failure::none : failure,
                          failure == Failure::system_error ? EIO : 0,
                          {},
                          {}};
    }
    // Like a joined line of cmd: every command runs, and the status is the
    // last one's.
    const std::string_view whole(text);
    int status = 0;
    // With no separator left, find gives npos and min cuts it to the line's end, which pushes at
    // past the size and ends the loop. An empty line still runs one empty command. If the first
    // rename fails and the second works, the status is 0.
    for (std::size_t at = 0; at <= whole.size();) {
        const std::size_t end = std::min(whole.find(command_separator, at), whole.size());
        Failure ignored = Failure::none;
        status = run_command(whole.substr(at, end - at), ignored);
        at = end + command_separator.size();
    }
    return LineResult{true, exits_with.value_or(status), Failure::none, 0, {}, {}};
}

Interpreter MemoryFolder::interpreter()
{
    Interpreter in_memory;
    // The closures read most settings at each call, but exact, line_limit and gives_identities are
    // read once, here, so they must be set before interpreter() is called.
    in_memory.run = [this](const char* line) { return run_line(line); };
    in_memory.list_folder = [this](const NameVisitor& visit) {
        if (before_listing) {
            before_listing(*this, listings);
        }
        ++listings;
        std::vector<std::string_view> shown;
        std::vector<EntryType> types;
        shown.reserve(entries.size() + other_names_shown);
        types.reserve(entries.size() + other_names_shown);
        for (const auto& [name, content] : entries) {
            // A view of the map's key, not a copy: it holds only while the entry stays in the
            // folder.
            shown.push_back(name);
            types.push_back(type_of(name));
        }
        // Names no command of the run can touch, shown but not kept.
        shown.insert(shown.end(), other_names_shown, "other.txt");
        types.insert(types.end(), other_names_shown, EntryType::file);
        // The types as the platform's reading gives them.
        visit(NameBatch{shown.data(), shown.size(), types.data()});
        return 0;
    };
    in_memory.entry_type = [this](const char* name) {
        return has(name) ? type_of(name) : EntryType::unknown;
    };
    in_memory.look_up = [this](const char* name) {
        ++look_ups;
        return has(name) ? 0 : ENOENT;
    };
    if (gives_identities) {
        in_memory.identify = [this](const char* name) -> FileIdentity {
            ++identifications;
            const auto identity = identities_.find(name);
            return identity == identities_.end() ? 0 : identity->second;
        };
    }
    if (!exact) {
        in_memory.folder_check = FolderCheck{line_limit};
    }
    return in_memory;
}
