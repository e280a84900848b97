// How a line of commands for the Windows command interpreter is put together
// for the folder it must run in.

#include "interpreter_line.hpp"

namespace {

bool starts_with(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

bool is_drive_path(std::string_view path)
{
    return path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
           path[1] == ':' && path[2] == '\\';
}

InterpreterFolder unreachable(std::string why)
{
    InterpreterFolder folder;
    folder.reachable = false;
    folder.why = std::move(why);
    return folder;
}

} // namespace

InterpreterFolder interpreter_folder(std::string_view folder, std::string_view system_folder)
{
    // cmd expands %NAME% on its command line, quotes or not, so a folder
    // whose path holds one could send the commands elsewhere.
    if (folder.find('%') != std::string_view::npos) {
        return unreachable("the folder's path holds a %, which the command interpreter would "
                           "read as a variable");
    }
    std::string plain(folder);
    if (starts_with(folder, "\\\\?\\UNC\\")) {
        plain = "\\\\" + std::string(folder.substr(8));
    } else if (starts_with(folder, "\\\\?\\")) {
        plain = std::string(folder.substr(4));
        if (!is_drive_path(plain)) {
            return unreachable("the command interpreter cannot work in a folder written " +
                               std::string(folder));
        }
    }
    InterpreterFolder result;
    if (is_drive_path(plain)) {
        if (plain != folder) {
            result.start_folder = plain;
        }
        return result;
    }
    // A network folder is \\server\share...; \\.\ names a device.
    if (!starts_with(plain, "\\\\") || plain.size() < 5 || starts_with(plain, "\\\\.\\") ||
        starts_with(plain, "\\\\?\\")) {
        return unreachable("the command interpreter cannot work in a folder written " +
                           std::string(folder));
    }
    // A network folder: pushd gives it a drive letter for the line, and popd
    // takes it back. The parentheses keep the commands from running anywhere
    // if pushd fails, and the line then ends with its own status.
    result.start_folder = std::string(system_folder);
    result.before = "pushd \"" + plain + "\" && ( ";
    result.after = " & popd ) || exit " + std::to_string(folder_not_reached);
    return result;
}
