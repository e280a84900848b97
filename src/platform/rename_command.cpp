// Reading a "ren OLD NEW" command line back into its two names.

#include "rename_command.hpp"

// Cuts at the first space after the verb and sets names only once the checks have passed; both
// views point into command's text, so that text must outlive them.
bool parse_rename_command(std::string_view command, RenameNames& names)
{
    constexpr std::string_view verb = "ren ";
    if (command.substr(0, verb.size()) != verb) {
        return false;
    }
    const std::string_view rest = command.substr(verb.size());
    const std::size_t space = rest.find(' ');
    if (space == std::string_view::npos || space == 0) {
        return false;
    }
    const std::string_view old_name = rest.substr(0, space);
    const std::string_view new_name = rest.substr(space + 1);
    // "ren a b c" leaves "b c" here and is refused.
    if (new_name.empty() || new_name.find(' ') != std::string_view::npos) {
        return false;
    }
    names = RenameNames{old_name, new_name};
    return true;
}
