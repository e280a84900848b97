// Feeds arbitrary bytes to the count reader as its standard input and checks
// it against the standard library's formatted extraction of a 32-bit int:
// a count is accepted exactly when the extraction succeeds with a value of at
// least 1, it is that value, and both leave the same bytes unread. A refused
// input always comes with a message. Inputs that begin with a byte-order
// mark are compared as the reader takes them, and a number followed by a NUL
// byte (UTF-16 text saved without its mark) is refused with a message.

#include "count.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <locale>
#include <sstream>
#include <string>

namespace {

std::string unread(std::istream& in)
{
    in.clear();
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    std::string copy = bytes;
    std::FILE* ours = fmemopen(copy.data(), copy.size(), "r");
    const CountReading reading = read_count(ours);
    std::string ours_unread;
    for (int c = std::getc(ours); c != EOF; c = std::getc(ours)) {
        ours_unread += static_cast<char>(c);
    }
    std::fclose(ours);

    // A count file may begin with a byte-order mark, which the standard
    // extraction does not know: after a UTF-8 one, the rest is compared; after
    // a UTF-16 one, only that a refusal says why.
    const auto starts_with = [&bytes](const char* mark, std::size_t length) {
        return bytes.compare(0, length, mark, length) == 0;
    };
    const bool utf16 = (starts_with("\xff\xfe", 2) && !starts_with("\xff\xfe\x00", 3)) ||
                       starts_with("\xfe\xff", 2);
    if (utf16) {
        if (!reading.count.has_value() && reading.problem.empty()) {
            std::abort();
        }
        return 0;
    }
    std::istringstream standard(starts_with("\xef\xbb\xbf", 3) ? bytes.substr(3) : bytes);
    standard.imbue(std::locale::classic());
    std::int32_t value = 0;
    standard >> value;
    const bool usable = !standard.fail() && value >= 1;
    const std::string standard_unread = unread(standard);
    if (!standard.fail() && !standard_unread.empty() && standard_unread[0] == '\0') {
        if (reading.count.has_value() || reading.problem.empty()) {
            std::abort();
        }
        return 0;
    }

    if (reading.count.has_value() != usable) {
        std::abort();
    }
    if (usable && (*reading.count != value || ours_unread != standard_unread)) {
        std::abort();
    }
    if (!usable && reading.problem.empty()) {
        std::abort();
    }
    return 0;
}
