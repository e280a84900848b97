#include "info_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* info_name = ".info";

std::string failure(const char* what)
{
    const int error = errno;
    std::string message = std::string("ren: could not ") + what + " the info file " + info_name;
    if (error != 0) {
        message += ": ";
        message += std::strerror(error);
    }
    return message;
}

} // namespace

std::string write_info_file(int count)
{
    errno = 0;
    if (std::freopen(info_name, "w", stdout) == nullptr) {
        return failure("create");
    }
    errno = 0;
    if (std::fprintf(stdout, "%d\n", count) < 0 || std::fflush(stdout) != 0) {
        return failure("write");
    }
    errno = 0;
    if (std::fputs("1000\n", stdout) < 0 || std::fflush(stdout) != 0) {
        return failure("write");
    }
    return {};
}
