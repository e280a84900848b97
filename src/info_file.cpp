// Writing ".info" through a new file that then takes its name.

#include "info_file.hpp"

#include "platform/files.hpp"

#include <cerrno>
#include <chrono>
#include <cstdio>

namespace {

constexpr const char* info_name = ".info";

std::string failure(const char* what, int error)
{
    return std::string("could not ") + what + " the info file " + info_name + ": " +
           describe_file_error(error);
}

// Names to try for the new file. Creation is exclusive, so a name that is
// taken (by a file, a link or a second run) is passed over, never used.
constexpr int names_to_try = 100;

std::string new_file_name(unsigned number)
{
    return std::string(info_name) + "." + std::to_string(number) + ".tmp";
}

} // namespace

std::string write_info_file(int count)
{
    const ReplaceCheck check = check_replaceable(info_name);
    if (check.read_only) {
        return std::string("could not create the info file ") + info_name +
               ": it is read-only; make it writable, or remove it";
    }
    if (check.error != 0) {
        return failure("create", check.error);
    }
    const std::string text = std::to_string(count) + "\n1000\n";

    // Start from a number that differs from run to run, so that two runs in
    // one folder seldom meet.
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    const unsigned first = static_cast<unsigned>(ticks % 1000000);
    std::string name;
    NewFileResult result;
    for (unsigned attempt = 0; attempt < names_to_try; ++attempt) {
        name = new_file_name(first + attempt);
        result = write_new_file(name.c_str(), text, check);
        if (result.created || result.error != EEXIST) {
            break;
        }
    }
    if (!result.created) {
        return failure("create", result.error);
    }
    if (result.error != 0) {
        return failure("write", result.error);
    }
    const int error = replace_entry(name.c_str(), info_name);
    if (error != 0) {
        std::remove(name.c_str());
        return failure("create", error);
    }
    return {};
}
