// Writing ".info" through a new file that then takes its name.

#include "info_file.hpp"

#include "platform/files.hpp"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

InfoProblem failure(InfoProblem::Step step, int error) { return InfoProblem{step, error, false}; }

// Names to try for the new file. Creation is exclusive, so a name that is
// taken (by a file, a link or a second run) is passed over, never used.
constexpr int names_to_try = 100;

std::string new_file_name(unsigned number)
{
    return std::string(info_name) + "." + std::to_string(number) + ".tmp";
}

} // namespace

InfoProblem check_info_file()
{
    const ReplaceCheck check = check_replaceable(info_name);
    if (check.error != 0) {
        return InfoProblem{InfoProblem::Step::create, check.error, check.read_only};
    }
    const int error = check_folder_writable();
    return error == 0 ? InfoProblem{} : failure(InfoProblem::Step::create, error);
}

InfoProblem write_info_file(int count)
{
    const ReplaceCheck check = check_replaceable(info_name);
    if (check.error != 0) {
        return InfoProblem{InfoProblem::Step::create, check.error, check.read_only};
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
        return failure(InfoProblem::Step::create, result.error);
    }
    if (result.error != 0) {
        return failure(InfoProblem::Step::write, result.error);
    }
    const int error = replace_entry(name.c_str(), info_name);
    if (error != 0) {
        std::remove(name.c_str());
        return failure(InfoProblem::Step::create, error);
    }
    return {};
}
