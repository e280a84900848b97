// Test helpers shared by every test binary.

#include "support.hpp"

#include "renames.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

// Gives the test binaries their settings, their skipping rule, the commands of joined lines, sets
// of names and names for cases. skip_unless asks in_ci, which reads the environment through
// setting at each call. listing_of feeds names to the run's own read_listing through an
// interpreter that has nothing but list_folder set.
std::string setting(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

bool in_ci() { return setting("CI") == "true"; }

bool skip_unless(bool condition, const std::string& reason)
{
    if (condition) {
        return true;
    }
    if (in_ci()) {
        // ADD_FAILURE does not return, so both branches reach the return of false, and the caller
        // has to leave the test itself.
        ADD_FAILURE() << "CI may skip nothing: " << reason;
    } else {
        // GTEST_SKIP returns from the function it stands in: here the lambda.
        [&reason] { GTEST_SKIP() << reason; }();
    }
    return false;
}

std::vector<std::string> commands_in(std::string_view line)
{
    std::vector<std::string> commands;
    for (;;) {
        // A line with no separator is one command, and an empty line gives one empty command.
        const std::size_t end = line.find(command_separator);
        commands.emplace_back(line.substr(0, end));
        if (end == std::string_view::npos) {
            return commands;
        }
        line.remove_prefix(end + command_separator.size());
    }
}

std::vector<std::string> commands_in(const std::vector<std::string>& lines)
{
    std::vector<std::string> commands;
    for (const std::string& line : lines) {
        for (std::string& command : commands_in(std::string_view(line))) {
            commands.push_back(std::move(command));
        }
    }
    return commands;
}

FolderListing listing_of(const std::set<std::string>& names)
{
    Interpreter interpreter;
    interpreter.list_folder = [&names](const NameVisitor& visit) {
        hand_names_to(visit, names);
        return 0;
    };
    return read_listing(interpreter);
}

std::string case_name(const std::string& title)
{
    std::string name;
    bool word_start = true;
    for (const char c : title) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit) {
            word_start = true;
            continue;
        }
        // GoogleTest wants letters and digits in a case's name, and no name twice in a suite. "a
        // UTF 8 mark" becomes AUTF8Mark; titles that differ in punctuation or spacing alone can
        // come out the same.
        name += word_start && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        word_start = false;
    }
    return name;
}

std::set<std::string> old_names(int count)
{
    // The first pair is there whatever count is: 3 gives six names, the sample pair and those of
    // test2 and test3.
    std::set<std::string> names{"sample.in", "sample.out"};
    for (int k = 2; k <= count; ++k) {
        names.insert("test" + std::to_string(k) + ".in");
        names.insert("test" + std::to_string(k) + ".out");
    }
    return names;
}
