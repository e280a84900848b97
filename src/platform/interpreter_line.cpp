// How a line of commands for the Windows command interpreter is put together
// for the folder it must run in.

#include "interpreter_line.hpp"

namespace {

bool starts_with(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

// Sets how long the run's names may be in a folder whose path, as the
// interpreter works in it, has length characters.
InterpreterFolder with_room(InterpreterFolder folder, std::size_t length, bool ends_with_separator)
{
    folder.path_length = length;
    const std::size_t taken = length + (ends_with_separator ? 0 : 1);
    folder.name_room = taken < longest_file_path ? longest_file_path - taken : 0;
    return folder;
}

} // namespace

InterpreterFolder unreachable_folder(FolderProblem problem, std::string_view written)
{
    InterpreterFolder folder;
    folder.reachable = false;
    folder.problem = problem;
    folder.written = std::string(written);
    return folder;
}

bool is_drive_path(std::string_view path, std::string_view separators)
{
    return path.size() >= 3 &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
           path[1] == ':' && separators.find(path[2]) != std::string_view::npos;
}

std::size_t commands_room(std::size_t prefix_length, const InterpreterFolder& folder)
{
    const std::size_t taken =
        prefix_length + folder.before.size() + folder.after.size() + interpreter_line_margin;
    return taken < interpreter_line_limit ? interpreter_line_limit - taken : 1;
}

InterpreterFolder interpreter_folder(std::string_view folder, std::string_view system_folder)
{
    std::string plain(folder);
    if (starts_with(folder, "\\\\?\\UNC\\")) {
        plain = "\\\\" + std::string(folder.substr(8));
    } else if (starts_with(folder, "\\\\?\\")) {
        plain = std::string(folder.substr(4));
        if (!is_drive_path(plain)) {
            return unreachable_folder(FolderProblem::unknown_form, folder);
        }
    }
    InterpreterFolder result;
    if (is_drive_path(plain)) {
        // The interpreter starts in the folder, and the line never names
        // it: any character of its path is safe.
        if (plain != folder) {
            result.start_folder = plain;
        }
        return with_room(result, plain.size(), plain.back() == '\\');
    }
    // A network folder is \\server\share...; \\.\ names a device.
    if (!starts_with(plain, "\\\\") || plain.size() < 5 || starts_with(plain, "\\\\.\\") ||
        starts_with(plain, "\\\\?\\")) {
        return unreachable_folder(FolderProblem::unknown_form, folder);
    }
    // cmd expands %NAME% on its command line, quotes or not, so a folder
    // named on the line whose path holds one could send the commands
    // elsewhere.
    if (plain.find('%') != std::string::npos) {
        return unreachable_folder(FolderProblem::percent_in_path);
    }
    // A network folder: pushd gives it a drive letter for the line, and popd
    // takes it back. The parentheses keep the commands from running anywhere
    // if pushd fails, and the line then ends with its own status.
    result.start_folder = std::string(system_folder);
    result.before = "pushd \"" + plain + "\" && ( ";
    result.after = " & popd ) || exit " + std::to_string(folder_not_reached);
    // There the interpreter works in X:\ and the folders below the share.
    std::size_t share_end = plain.find('\\', 2);
    share_end = share_end == std::string::npos ? plain.size() : plain.find('\\', share_end + 1);
    const std::size_t below = share_end == std::string::npos || share_end + 1 >= plain.size()
                                  ? 0
                                  : plain.size() - share_end - 1;
    return with_room(result, 3 + below, below == 0);
}
