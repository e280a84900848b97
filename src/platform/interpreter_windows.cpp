// Windows: commands go to the system's command interpreter. Its status is not
// trusted alone, because some interpreters return 0 for a file that is not
// there, so each rename is also judged by the names before and after it.

#include "interpreter.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

int run_system_command(const char* command)
{
    // What the run has reported so far comes before what the interpreter says.
    std::fflush(stderr);
    return std::system(command);
}

bool name_exists(const char* name)
{
    std::error_code error;
    const auto status = std::filesystem::symlink_status(name, error);
    // Anything other than a clear "not there" counts as there, so a rename
    // is never counted as done on a doubt.
    return status.type() != std::filesystem::file_type::not_found;
}

} // namespace

Interpreter platform_interpreter()
{
    return Interpreter{run_system_command, name_exists};
}
