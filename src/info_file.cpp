// Writing ".info" through a new file that then takes its name.

#include "info_file.hpp"

#include "platform/files.hpp"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>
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

// The lines of ".info" for count.
std::string info_lines(int count) { return std::to_string(count) + "\n1000\n"; }

// ".info" is read to compare it only where it is small: the run's own is at
// most 17 bytes.
constexpr std::size_t info_read_limit = 64;

// How many decimal digits bytes starts with.
std::size_t leading_digits(const std::string& bytes)
{
    std::size_t end = 0;
    while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9') {
        ++end;
    }
    return end;
}

} // namespace

bool info_file_holds(int count)
{
    const std::optional<std::string> bytes = read_small_file(info_name, info_read_limit);
    return bytes && *bytes == text_as_written(info_lines(count));
}

std::optional<long long> info_file_count()
{
    const std::optional<std::string> bytes = read_small_file(info_name, info_read_limit);
    if (!bytes) {
        return std::nullopt;
    }
    const std::size_t end = leading_digits(*bytes);
    const bool line_ends = end < bytes->size() && ((*bytes)[end] == '\n' || (*bytes)[end] == '\r');
    if (end == 0 || end > 18 || !line_ends) {
        return std::nullopt;
    }
    return std::stoll(bytes->substr(0, end));
}

InfoProblem check_info_file(int count)
{
    if (info_file_holds(count)) {
        return {};
    }
    const ReplaceCheck check = check_replaceable(info_name);
    if (check.error != 0) {
        return InfoProblem{InfoProblem::Step::create, check.error, check.read_only};
    }
    const int error = check_folder_writable();
    return error == 0 ? InfoProblem{} : failure(InfoProblem::Step::create, error);
}

InfoProblem write_info_file(int count)
{
    if (info_file_holds(count)) {
        // Left as it is: the same bytes need no new file.
        InfoProblem none;
        none.left_as_is = true;
        return none;
    }
    const ReplaceCheck check = check_replaceable(info_name);
    if (check.error != 0) {
        return InfoProblem{InfoProblem::Step::create, check.error, check.read_only};
    }
    const std::string text = info_lines(count);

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

bool is_run_info_text(const std::string& bytes)
{
    const std::size_t digits = leading_digits(bytes);
    const std::string count = bytes.substr(0, digits);
    if (digits == 0 || digits > 10 || count[0] == '0' || std::stoll(count) > 2147483647LL) {
        return false;
    }
    // What a run writes for that count, with either line end.
    return bytes == count + "\n1000\n" || bytes == count + "\r\n1000\r\n";
}

InfoReading read_info_file()
{
    int error = 0;
    const std::optional<std::string> bytes = read_small_file(info_name, info_read_limit, &error);
    if (error != 0) {
        return InfoReading{InfoReading::Kind::unreadable, 0, error};
    }
    if (!bytes) {
        return InfoReading{check_replaceable(info_name).exists ? InfoReading::Kind::not_read
                                                               : InfoReading::Kind::absent,
                           0};
    }
    if (!is_run_info_text(*bytes)) {
        return InfoReading{InfoReading::Kind::other, 0};
    }
    return InfoReading{InfoReading::Kind::count,
                       static_cast<int>(std::stoll(bytes->substr(0, leading_digits(*bytes))))};
}

InfoRemoval remove_run_info_file(bool only_look)
{
    int error = 0;
    const std::optional<std::string> bytes = read_small_file(info_name, info_read_limit, &error);
    if (error != 0) {
        return {InfoRemoval::Step::unreadable, error};
    }
    if (!bytes) {
        const ReplaceCheck there = check_replaceable(info_name);
        // Something stands there all the same: a folder, a link, a pipe.
        return there.exists ? InfoRemoval{InfoRemoval::Step::left_as_is, 0}
                            : InfoRemoval{InfoRemoval::Step::absent, 0};
    }
    if (!is_run_info_text(*bytes)) {
        return {InfoRemoval::Step::left_as_is, 0};
    }
    if (only_look || std::remove(info_name) == 0) {
        return {InfoRemoval::Step::removed, 0};
    }
    const int failed = errno;
    return failed == ENOENT ? InfoRemoval{InfoRemoval::Step::absent, 0}
                            : InfoRemoval{InfoRemoval::Step::failed, failed};
}
