// What a folder holds of a run's names.

#include "listing.hpp"

#include <algorithm>

namespace {

char lower_case(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// What comparing text with the expected spelling found: the same, the same
// but for case, or different.
enum class Match { same, case_differs, differs };

Match compare(std::string_view text, std::string_view expected)
{
    if (text.size() != expected.size()) {
        return Match::differs;
    }
    Match match = Match::same;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != expected[i]) {
            if (lower_case(text[i]) != expected[i]) {
                return Match::differs;
            }
            match = Match::case_differs;
        }
    }
    return match;
}

// Takes ".in" or ".out" as the whole of rest.
bool parse_extension(std::string_view rest, PairFile& file, Match& match)
{
    // As the run writes them, first: nearly every name read is one of those.
    if (rest == ".in" || rest == ".out") {
        file = rest == ".in" ? PairFile::input : PairFile::output;
        match = Match::same;
        return true;
    }
    for (const PairFile candidate : {PairFile::input, PairFile::output}) {
        const Match m = compare(rest, candidate == PairFile::input ? ".in" : ".out");
        if (m != Match::differs) {
            file = candidate;
            match = m;
            return true;
        }
    }
    return false;
}

// More digits than a pair number of the run can have, even with a few
// leading zeros; a longer number is no name of the run.
constexpr std::size_t most_digits = 18;

// Takes the decimal digits at the start of text; false when there are none,
// or too many.
bool take_number(std::string_view& text, std::uint64_t& number, bool& leading_zero)
{
    std::size_t length = 0;
    number = 0;
    const std::size_t most = std::min(text.size(), most_digits + 1);
    for (; length < most; ++length) {
        const unsigned digit = static_cast<unsigned char>(text[length]) - unsigned{'0'};
        if (digit > 9) {
            break;
        }
        number = number * 10 + digit;
    }
    if (length > most_digits) {
        return false;
    }
    leading_zero = length > 1 && text[0] == '0';
    text.remove_prefix(length);
    return length > 0;
}

} // namespace

bool parse_run_name(std::string_view name, bool ignore_case, RunName& found)
{
    PairFile file = PairFile::input;
    Match match = Match::same;
    if (!name.empty() && name[0] == '.') {
        // Numbered names are the run's only as the run writes them.
        std::string_view rest = name.substr(1);
        std::uint64_t number = 0;
        bool leading_zero = false;
        if (!take_number(rest, number, leading_zero) || leading_zero || number < 1 ||
            !parse_extension(rest, file, match) ||
            (match == Match::case_differs && !ignore_case)) {
            return false;
        }
        found = RunName{number, file, true, true};
        return true;
    }
    const char first = lower_case(name.empty() ? '\0' : name[0]);
    if (first != 's' && first != 't') {
        return false;
    }
    const Match sample = first == 's' ? compare(name.substr(0, 6), "sample") : Match::differs;
    if (sample != Match::differs && parse_extension(name.substr(6), file, match)) {
        const bool case_differs = sample == Match::case_differs || match == Match::case_differs;
        found = RunName{1, file, false, ignore_case || !case_differs};
        return true;
    }
    const Match test = compare(name.substr(0, 4), "test");
    if (test == Match::differs) {
        return false;
    }
    std::string_view rest = name.substr(4);
    std::uint64_t number = 0;
    bool leading_zero = false;
    if (!take_number(rest, number, leading_zero) || number < 2 ||
        !parse_extension(rest, file, match)) {
        return false;
    }
    const bool case_differs = test == Match::case_differs || match == Match::case_differs;
    found = RunName{number, file, false, !leading_zero && (ignore_case || !case_differs)};
    return true;
}

FolderListing read_listing(const Interpreter& interpreter)
{
    FolderListing listing;
    // The names first, as they come, each as its pair number and bit in one
    // word; then those of the pairs up to about twice their number go into a
    // table by pair number, the rest into a sorted list. A folder of many
    // files is read without a table lookup per name, and a few huge pair
    // numbers cost no more than small ones.
    constexpr unsigned bit_width = 4;
    std::vector<std::uint64_t> found_names;
    found_names.reserve(1024);
    const bool ignore_case = interpreter.names_ignore_case;
    listing.error =
        interpreter.list_folder([&listing, &found_names, ignore_case](std::string_view name) {
            RunName found;
            if (!parse_run_name(name, ignore_case, found)) {
                return;
            }
            if (found.exact) {
                found_names.push_back(found.pair << bit_width |
                                      names_bit(found.file, found.numbered));
            } else {
                listing.near_misses.emplace(std::make_pair(found.pair, found.file), name);
            }
        });
    const std::uint64_t dense_size = 2 * static_cast<std::uint64_t>(found_names.size()) + 2;
    std::uint64_t highest = 0;
    for (const std::uint64_t word : found_names) {
        const std::uint64_t pair = word >> bit_width;
        if (pair < dense_size && pair > highest) {
            highest = pair;
        }
    }
    listing.dense.assign(found_names.empty() ? 0 : static_cast<std::size_t>(highest) + 1, 0);
    for (const std::uint64_t word : found_names) {
        const std::uint64_t pair = word >> bit_width;
        const auto bit = static_cast<std::uint8_t>(word & ((1u << bit_width) - 1));
        if (pair < dense_size) {
            listing.dense[static_cast<std::size_t>(pair)] |= bit;
        } else if (!listing.sparse.empty() && listing.sparse.back().first == pair) {
            listing.sparse.back().second |= bit;
        } else {
            listing.sparse.emplace_back(pair, bit);
        }
    }
    // One entry a pair, in rising order.
    std::sort(listing.sparse.begin(), listing.sparse.end());
    auto kept = listing.sparse.begin();
    for (auto entry = listing.sparse.begin(); entry != listing.sparse.end(); ++entry) {
        if (kept != listing.sparse.begin() && std::prev(kept)->first == entry->first) {
            std::prev(kept)->second |= entry->second;
        } else {
            *kept++ = *entry;
        }
    }
    listing.sparse.erase(kept, listing.sparse.end());
    return listing;
}

FileState state_of(const FolderListing& listing, std::uint64_t pair, PairFile file)
{
    std::uint8_t names = 0;
    if (pair < listing.dense.size()) {
        names = listing.dense[static_cast<std::size_t>(pair)];
    } else {
        const auto entry = std::lower_bound(
            listing.sparse.begin(), listing.sparse.end(), pair,
            [](const std::pair<std::uint64_t, std::uint8_t>& e, std::uint64_t p) {
                return e.first < p;
            });
        if (entry != listing.sparse.end() && entry->first == pair) {
            names = entry->second;
        }
    }
    return FileState{(names & names_bit(file, false)) != 0, (names & names_bit(file, true)) != 0};
}

std::string working_name(std::uint64_t pair, PairFile file)
{
    const char* extension = file == PairFile::input ? ".in" : ".out";
    return pair == 1 ? std::string("sample") + extension
                     : "test" + std::to_string(pair) + extension;
}
