// What a folder holds of a run's names.

#include "listing.hpp"

#include <algorithm>
#include <cerrno>

namespace {

// The table by pair number grows to hold a pair of at most this number, for
// a folder in which names names of the run have been found so far. A few
// huge pair numbers then cost no more than small ones.
std::uint64_t table_room(std::uint64_t names) { return 2 * names + 64; }

// Sets bit of pair in the table, which has room for it.
void set_in_table(std::vector<std::uint8_t>& dense, std::uint64_t pair, std::uint8_t bit)
{
    if (pair >= dense.size()) {
        dense.resize(static_cast<std::size_t>(pair) + 1 > 2 * dense.size()
                         ? static_cast<std::size_t>(pair) + 1
                         : 2 * dense.size(),
                     0);
    }
    dense[static_cast<std::size_t>(pair)] |= bit;
}

} // namespace

FolderListing read_listing(const Interpreter& interpreter)
{
    FolderListing listing;
    // Each name goes into the table by pair number as it comes, where the
    // table has room for it; a name of a pair beyond that room is kept aside
    // as its pair number and bit in one word, and placed once all are read:
    // in the table where it has room by then, otherwise in a sorted list.
    constexpr unsigned bit_width = 4;
    std::vector<std::uint64_t> aside;
    std::uint64_t names = 0;
    const bool ignore_case = interpreter.names_ignore_case;
    listing.error = interpreter.list_folder([&](std::string_view name) {
        ++listing.entries;
        RunName found;
        if (!read_exact_run_name(name, found) && !parse_run_name(name, ignore_case, found)) {
            return;
        }
        if (found.spelling != Spelling::exact) {
            listing.near_misses.emplace(std::make_pair(found.file.pair, found.file.side),
                                        NearMiss{std::string(name), found.spelling});
            return;
        }
        ++names;
        const std::uint64_t pair = found.file.pair;
        const std::uint8_t bit = names_bit(found.file.side, found.kind);
        if (pair < listing.dense.size()) {
            listing.dense[static_cast<std::size_t>(pair)] |= bit;
        } else if (pair <= table_room(names)) {
            set_in_table(listing.dense, pair, bit);
        } else {
            aside.push_back(pair << bit_width | bit);
        }
    });
    const std::uint64_t room = table_room(names);
    for (const std::uint64_t word : aside) {
        const std::uint64_t pair = word >> bit_width;
        const auto bit = static_cast<std::uint8_t>(word & ((1u << bit_width) - 1));
        if (pair <= room) {
            set_in_table(listing.dense, pair, bit);
        } else {
            listing.sparse.emplace_back(pair, bit);
        }
    }
    // The table ends at its highest pair; every pair beyond is in the list.
    std::size_t size = listing.dense.size();
    while (size > 0 && listing.dense[size - 1] == 0) {
        --size;
    }
    listing.dense.resize(size);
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
