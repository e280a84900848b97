// The program's own lines to its user.

#include "report.hpp"

#include <cstring>

namespace {

bool reported = false;

} // namespace

bool anything_reported() { return reported; }

void report(std::FILE* to, std::initializer_list<std::string_view> pieces)
{
    reported = true;
    // A line is put together first and written in one call: a run with many
    // failures writes many lines, and each call on the stream costs.
    constexpr std::string_view prefix = "ren: ";
    char line[512];
    std::size_t length = prefix.size();
    std::memcpy(line, prefix.data(), prefix.size());
    for (const std::string_view piece : pieces) {
        if (length + piece.size() + 1 > sizeof line) {
            std::fwrite(line, 1, length, to);
            length = 0;
            if (piece.size() + 1 > sizeof line) {
                std::fwrite(piece.data(), 1, piece.size(), to);
                continue;
            }
        }
        std::memcpy(line + length, piece.data(), piece.size());
        length += piece.size();
    }
    line[length++] = '\n';
    std::fwrite(line, 1, length, to);
}
