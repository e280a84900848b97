// What a folder holds of a run's names.

#include "listing.hpp"

#include <algorithm>
#include <cerrno>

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
    found_names.reserve(1 << 15);
    const bool ignore_case = interpreter.names_ignore_case;
    std::uint64_t highest_pair = 0;
    listing.error = interpreter.list_folder(
        [&listing, &found_names, &highest_pair, ignore_case](std::string_view name) {
            ++listing.entries;
            RunName found;
            if (!read_exact_run_name(name, found) && !parse_run_name(name, ignore_case, found)) {
                return;
            }
            if (found.spelling == Spelling::exact) {
                highest_pair = std::max(highest_pair, found.file.pair);
                found_names.push_back(found.file.pair << bit_width |
                                      names_bit(found.file.side, found.kind));
            } else {
                listing.near_misses.emplace(std::make_pair(found.file.pair, found.file.side),
                                            NearMiss{std::string(name), found.spelling});
            }
        });
    const std::uint64_t dense_size = 2 * static_cast<std::uint64_t>(found_names.size()) + 2;
    // Where every pair fits the table, as in most folders, its size is the
    // highest pair's; otherwise the highest of those that fit.
    std::uint64_t highest = highest_pair;
    if (highest >= dense_size) {
        highest = 0;
        for (const std::uint64_t word : found_names) {
            const std::uint64_t pair = word >> bit_width;
            if (pair < dense_size && pair > highest) {
                highest = pair;
            }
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

NamesThere names_there(const FolderListing& listing, RunFile file)
{
    std::uint8_t bits = 0;
    if (file.pair < listing.dense.size()) {
        bits = listing.dense[static_cast<std::size_t>(file.pair)];
    } else {
        const auto entry = std::lower_bound(
            listing.sparse.begin(), listing.sparse.end(), file.pair,
            [](const std::pair<PairNumber, std::uint8_t>& e, PairNumber p) { return e.first < p; });
        if (entry != listing.sparse.end() && entry->first == file.pair) {
            bits = entry->second;
        }
    }
    return names_in(bits, file.side);
}

NamesNow look_up_names(const Interpreter& interpreter, RunFile file, bool old_name_gone)
{
    NamesNow now;
    char name[name_room + 1];
    for (const NameKind kind : {NameKind::old_name, NameKind::new_name}) {
        if (kind == NameKind::old_name && old_name_gone) {
            continue;
        }
        name[write_name(name, file, kind)] = '\0';
        const int error = interpreter.look_up(name);
        if (error != 0 && error != ENOENT) {
            now.error = error;
        }
        (kind == NameKind::old_name ? now.names.old_name : now.names.new_name) = error == 0;
    }
    return now;
}

FileIdentity identify_name(const Interpreter& interpreter, RunFile file, NameKind kind)
{
    if (!interpreter.identify) {
        return 0;
    }
    char name[name_room + 1];
    name[write_name(name, file, kind)] = '\0';
    return interpreter.identify(name);
}
