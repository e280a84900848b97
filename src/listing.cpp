// What a folder holds of a run's names.

#include "listing.hpp"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <iterator>

namespace {

constexpr unsigned bit_width = 4;

// The table has room for the pairs below this many for each name of the run
// in the folder: two bytes a name at most.
constexpr std::uint64_t pairs_a_name = 4;

// The pairs the table has room for, with names of the run read.
constexpr std::uint64_t table_pairs(std::uint64_t names) { return pairs_a_name * (names + 1); }

// The names of the run read from a folder, as they come: each as its pair
// number and bit in one word. A pair below the table's room for the names
// read so far is sure to fit it, whatever comes after; others wait until the
// reading ends.
struct Gathered {
    std::uint64_t names = 0; // exact names read so far
    // The latest, not yet placed: a few thousand, so that they stay in the
    // processor's nearest caches.
    std::uint64_t batch[4096];
    std::size_t batched = 0;
    std::deque<std::uint64_t> waiting; // too high to place yet
};

void place(std::vector<std::uint8_t>& dense, std::uint64_t pair, std::uint8_t bit)
{
    const auto at = static_cast<std::size_t>(pair / 2);
    if (at >= dense.size()) {
        dense.resize(at + 1);
    }
    dense[at] |= static_cast<std::uint8_t>(bit << (pair % 2 * 4));
}

// Places the latest names: each pair that is sure to fit in the table, the
// others to wait.
void place_batch(Gathered& gathered, std::vector<std::uint8_t>& dense)
{
    const std::uint64_t fits = table_pairs(gathered.names);
    std::uint8_t* table = dense.data();
    std::size_t size = dense.size();
    // A table larger than the processor's nearer caches is asked for a few
    // names ahead, so that its memory is on its way while the names before
    // are placed; a pair beyond the table asks for its last byte, which
    // costs less than a branch that the folder's order would make a guess.
    constexpr std::size_t ahead = 12;
    constexpr std::size_t cached = 1 << 18;
    for (std::size_t at = 0; at < gathered.batched; ++at) {
        if (at + ahead < gathered.batched && size > cached) {
            const std::uint64_t later = gathered.batch[at + ahead] >> (bit_width + 1);
            __builtin_prefetch(table + std::min<std::uint64_t>(later, size - 1), 1);
        }
        const std::uint64_t word = gathered.batch[at];
        const std::uint64_t pair = word >> bit_width;
        const auto bits =
            static_cast<std::uint8_t>((word & ((1u << bit_width) - 1)) << (pair % 2 * 4));
        if (pair >= fits) {
            gathered.waiting.push_back(word);
            continue;
        }
        if (pair / 2 >= size) {
            dense.resize(static_cast<std::size_t>(pair / 2) + 1);
            table = dense.data();
            size = dense.size();
        }
        table[pair / 2] |= bits;
    }
    gathered.batched = 0;
}

void gather(Gathered& gathered, std::vector<std::uint8_t>& dense, const RunName& found)
{
    ++gathered.names;
    gathered.batch[gathered.batched++] =
        found.file.pair << bit_width | names_bit(found.file.side, found.kind);
    if (gathered.batched == std::size(gathered.batch)) {
        place_batch(gathered, dense);
    }
}

// Reads a name that is not one of the run's as the run writes it: a near
// miss is kept, a name of the run (in another case, where case does not
// matter) gathered, any other name passed over.
void read_other_name(FolderListing& listing, Gathered& gathered, std::string_view name,
                     bool ignore_case)
{
    RunName found;
    if (!parse_run_name(name, ignore_case, found)) {
        return;
    }
    if (found.spelling == Spelling::exact) {
        gather(gathered, listing.dense, found);
    } else {
        listing.near_misses.emplace(std::make_pair(found.file.pair, found.file.side),
                                    NearMiss{std::string(name), found.spelling});
    }
}

} // namespace

FolderListing read_listing(const Interpreter& interpreter)
{
    FolderListing listing;
    // The pairs up to four times as many as the folder has names of the run
    // go into a table by pair number, the rest into a sorted list, so that a
    // few huge pair numbers cost no more than small ones. The names are
    // gathered a few thousand at a time and then placed, in a pass of their
    // own: a folder of many files costs little memory beyond the table, and
    // its reading does not wait on the table's memory name by name.
    Gathered gathered;
    const bool ignore_case = interpreter.names_ignore_case;
    listing.error = interpreter.list_folder([&listing, &gathered, ignore_case](NameBatch names) {
        listing.entries += names.count;
        for (const std::string_view name : names) {
            RunName found;
            if (read_exact_run_name(name, found)) {
                gather(gathered, listing.dense, found);
            } else {
                read_other_name(listing, gathered, name, ignore_case);
            }
        }
    });
    place_batch(gathered, listing.dense);
    const std::uint64_t dense_size = table_pairs(gathered.names);
    for (const std::uint64_t word : gathered.waiting) {
        const std::uint64_t pair = word >> bit_width;
        const auto bit = static_cast<std::uint8_t>(word & ((1u << bit_width) - 1));
        if (pair < dense_size) {
            place(listing.dense, pair, bit);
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
    if (file.pair / 2 < listing.dense.size()) {
        bits = static_cast<std::uint8_t>(
            listing.dense[static_cast<std::size_t>(file.pair / 2)] >> (file.pair % 2 * 4) & 0x0F);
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
