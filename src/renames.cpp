#include "renames.hpp"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

int format_rename_command(char (&buffer)[command_buffer_size], int k, PairFile file)
{
    if (k == 1) {
        return std::snprintf(buffer, sizeof buffer, "%s",
                             file == PairFile::input ? "ren sample.in .1.in"
                                                     : "ren sample.out .1.out");
    }
    if (file == PairFile::input) {
        return std::snprintf(buffer, sizeof buffer, "ren test%d.in .%d.in", k, k);
    }
    return std::snprintf(buffer, sizeof buffer, "ren test%d.out .%d.out", k, k);
}

namespace {

// Whether one file got its new name, and if not, why, where that is known.
struct RenameOutcome {
    bool renamed;
    const char* why; // nullptr when the interpreter's status is all there is
};

RenameOutcome checked_rename(const Interpreter& shell, const char* command,
                             const RenameNames& names)
{
    if (!shell.name_exists) {
        return {shell.run(command) == 0, nullptr};
    }
    const std::string from(names.from);
    const std::string to(names.to);
    const bool from_before = shell.name_exists(from.c_str());
    const bool to_before = shell.name_exists(to.c_str());
    const int status = shell.run(command);
    const bool from_after = shell.name_exists(from.c_str());
    const bool to_after = shell.name_exists(to.c_str());
    if (!from_before) {
        return {false, "there is no such file"};
    }
    if (to_before) {
        return {false, "the new name is already taken"};
    }
    if (status != 0) {
        return {false, "the command interpreter reported a failure"};
    }
    if (from_after || !to_after) {
        return {false, "the files do not show the rename"};
    }
    return {true, nullptr};
}

int length_of(std::string_view text) { return static_cast<int>(text.size()); }

bool rename_one(const Interpreter& shell, int k, PairFile file, std::FILE* errors)
{
    char command[command_buffer_size];
    format_rename_command(command, k, file);
    // The names are taken from the command itself, so the checks and the
    // report name exactly what the interpreter was told.
    RenameNames names;
    parse_rename_command(command, names);

    const RenameOutcome outcome = checked_rename(shell, command, names);
    if (!outcome.renamed) {
        std::fprintf(errors, "ren: %.*s was not renamed to %.*s%s%s\n", length_of(names.from),
                     names.from.data(), length_of(names.to), names.to.data(),
                     outcome.why != nullptr ? ": " : "",
                     outcome.why != nullptr ? outcome.why : "");
    }
    return outcome.renamed;
}

} // namespace

RenameTally run_renames(int count, const Interpreter& shell, std::FILE* errors)
{
    RenameTally tally;
    auto rename_pair = [&](int k) {
        for (const PairFile file : {PairFile::input, PairFile::output}) {
            ++tally.commands;
            if (!rename_one(shell, k, file, errors)) {
                ++tally.failed;
            }
        }
    };
    rename_pair(1);
    // A 64-bit counter, so the loop ends after 2147483647 without overflow.
    for (std::int64_t k = 2; k <= count; ++k) {
        rename_pair(static_cast<int>(k));
    }
    return tally;
}
