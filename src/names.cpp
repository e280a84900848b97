// The run's names, written and read.

#include "names.hpp"

#include <cstring>

namespace {

template <std::size_t size>
std::size_t write_text(char* out, const char (&text)[size])
{
    std::memcpy(out, text, size - 1);
    return size - 1;
}

std::size_t write_extension(char* out, Side side)
{
    return side == Side::input ? write_text(out, ".in") : write_text(out, ".out");
}

// Writes number in decimal; the numbers of a run fit 32 bits, whose
// arithmetic is the cheaper.
template <typename Number>
std::size_t write_digits(char* out, Number number)
{
    std::size_t length = 1;
    for (Number rest = number; rest >= 10; rest /= 10) {
        ++length;
    }
    for (std::size_t i = length; i-- > 0; number /= 10) {
        out[i] = static_cast<char>('0' + number % 10);
    }
    return length;
}

std::size_t write_number(char* out, PairNumber number)
{
    return number <= UINT32_MAX ? write_digits(out, static_cast<std::uint32_t>(number))
                                : write_digits(out, number);
}

} // namespace

namespace {

// A pair's number in decimal, written once for both of a file's names.
struct Digits {
    char text[20];
    std::size_t length;
};

Digits digits_of(PairNumber pair)
{
    Digits digits{};
    digits.length = write_number(digits.text, pair);
    return digits;
}

std::size_t write_name_with(char* out, RunFile file, NameKind kind, const Digits& digits)
{
    std::size_t length = 0;
    if (kind == NameKind::new_name) {
        out[length++] = '.';
    } else if (file.pair == 1) {
        return write_text(out, "sample") + write_extension(out + 6, file.side);
    } else {
        length += write_text(out, "test");
        for (std::uint8_t zero = 0; zero < file.zeros; ++zero) {
            out[length++] = '0';
        }
    }
    for (std::size_t i = 0; i < digits.length; ++i) {
        out[length++] = digits.text[i];
    }
    return length + write_extension(out + length, file.side);
}

} // namespace

std::size_t write_name(char* out, RunFile file, NameKind kind)
{
    return write_name_with(out, file, kind, digits_of(file.pair));
}

std::size_t leading_zeros_of(std::string_view name, RunFile file)
{
    const std::size_t around = 4 + (file.side == Side::input ? 3 : 4); // "test", ".in"/".out"
    const std::size_t digits = digits_of(file.pair).length;
    return name.size() > around + digits ? name.size() - around - digits : 0;
}

std::size_t name_length(RunFile file, NameKind kind)
{
    char name[name_room];
    return write_name(name, file, kind);
}

std::string old_name(RunFile file)
{
    char name[name_room];
    return std::string(name, write_name(name, file, NameKind::old_name));
}

std::string new_name(RunFile file)
{
    char name[name_room];
    return std::string(name, write_name(name, file, NameKind::new_name));
}

std::string name_before(RunFile file, Direction direction)
{
    char name[name_room];
    return std::string(name, write_name(name, file, kind_before(direction)));
}

std::string name_after(RunFile file, Direction direction)
{
    char name[name_room];
    return std::string(name, write_name(name, file, kind_after(direction)));
}

std::size_t format_rename_command(char (&buffer)[command_buffer_size], RunFile file,
                                  Direction direction)
{
    const Digits digits = digits_of(file.pair);
    std::size_t length = write_text(buffer, "ren ");
    length += write_name_with(buffer + length, file, kind_before(direction), digits);
    buffer[length++] = ' ';
    length += write_name_with(buffer + length, file, kind_after(direction), digits);
    buffer[length] = '\0';
    return length;
}
