// What a folder holds of a run's names: read once, in one pass, before
// anything changes, and again after each judged line.
#pragma once

#include "names.hpp"
#include "platform/interpreter.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A near miss: a name in the folder only like an old name of the run, and how.
struct NearMiss {
    std::string name;
    Spelling spelling = Spelling::leading_zeros;
};

// The names of the run that a folder holds, from one reading of it: for each
// pair with any of its names there, which, as the bits of names_bit. Its size
// is bounded by the folder's, whatever the pair numbers.
struct FolderListing {
    int error = 0;           // 0 when the folder was read to its end, otherwise an errno value
    std::size_t entries = 0; // the entries read, the run's names and all others
    // By pair number, for the pairs below twice its size, two pairs a byte
    // (an even pair in the low four bits, the odd one after it in the high
    // four): at most four times as many pairs as the folder has names of the
    // run. Half a byte a pair keeps a folder of many pairs in little memory.
    std::vector<std::uint8_t> dense;
    // The pairs above those, in rising order.
    std::vector<std::pair<PairNumber, std::uint8_t>> sparse;
    // For an old name, a near miss of it that is there, by pair and side.
    std::map<std::pair<PairNumber, Side>, NearMiss> near_misses;
};

// Calls visit(pair, names) for every pair the listing holds any name of, in
// rising order of pair.
template <typename Visit>
void for_each_pair(const FolderListing& listing, Visit visit)
{
    for (std::size_t at = 0; at < listing.dense.size(); ++at) {
        const std::uint8_t two = listing.dense[at];
        if (two == 0) {
            continue;
        }
        // Pair 0, in the first byte's low bits, is never set: no name has it.
        if ((two & 0x0F) != 0) {
            visit(static_cast<PairNumber>(2 * at), static_cast<std::uint8_t>(two & 0x0F));
        }
        if ((two >> 4) != 0) {
            visit(static_cast<PairNumber>(2 * at + 1), static_cast<std::uint8_t>(two >> 4));
        }
    }
    for (const auto& [pair, names] : listing.sparse) {
        visit(pair, names);
    }
}

// Which of a file's names a folder holds.
struct NamesThere {
    bool old_name = false;
    bool new_name = false;
};

// The bit of a pair's entry in FolderListing::dense or sparse for one of its
// names.
constexpr std::uint8_t names_bit(Side side, NameKind kind)
{
    return static_cast<std::uint8_t>(
        1u << ((side == Side::output ? 2 : 0) + (kind == NameKind::new_name ? 1 : 0)));
}

// Returns which of file's names a pair's bits hold.
constexpr NamesThere names_in(std::uint8_t bits, Side side)
{
    return NamesThere{(bits & names_bit(side, NameKind::old_name)) != 0,
                      (bits & names_bit(side, NameKind::new_name)) != 0};
}

// Reads the current folder through the interpreter, once.
FolderListing read_listing(const Interpreter& interpreter);

// Returns which of file's names the listing holds.
NamesThere names_there(const FolderListing& listing, RunFile file);

// Which of a file's names the folder holds now, looked up one by one.
struct NamesNow {
    NamesThere names;
    int error = 0; // 0, or the errno value with which a name could not be looked up
};

// Looks up file's two names in the current folder through the interpreter;
// with old_name_gone, its new name alone (its old one is known gone).
NamesNow look_up_names(const Interpreter& interpreter, RunFile file, bool old_name_gone = false);

// The identity of the entry under one of file's names in the current folder,
// through the interpreter: 0 where there is none or it cannot tell.
FileIdentity identify_name(const Interpreter& interpreter, RunFile file, NameKind kind);
