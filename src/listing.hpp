// What a folder holds of a run's names: read once, in one pass, before
// anything changes, and again after each judged line.
#pragma once

#include "platform/interpreter.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class PairFile { input, output };

// A name of the run: sample.in/sample.out (pair 1) and testK.in/testK.out
// (pairs from 2) are working names; .K.in/.K.out are numbered ones.
struct RunName {
    std::uint64_t pair = 0;
    PairFile file = PairFile::input;
    bool numbered = false;
    // False for a working name that is only like one: it differs in case
    // where case matters, or its number has leading zeros (test03.in).
    bool exact = true;
};

// Returns true when name is one of the run's names, or a working name
// written only like one (then exact is false), and says which.
bool parse_run_name(std::string_view name, bool ignore_case, RunName& found);

// The names of the run that a folder holds, from one reading of it: for each
// pair with any of its names there, which, as the bits of names_bit. Its size
// is bounded by the folder's, whatever the pair numbers.
struct FolderListing {
    int error = 0; // 0 when the folder was read to its end, otherwise an errno value
    // By pair number, for the pairs below its size: at most about twice as
    // many as the folder has names of the run.
    std::vector<std::uint8_t> dense;
    // The pairs above those, in rising order.
    std::vector<std::pair<std::uint64_t, std::uint8_t>> sparse;
    // For a working name that is not there as written, a name there that is
    // only like it, by pair and file.
    std::map<std::pair<std::uint64_t, PairFile>, std::string> near_misses;
};

// Calls visit(pair, names) for every pair the listing holds any name of, in
// rising order of pair.
template <typename Visit>
void for_each_pair(const FolderListing& listing, Visit visit)
{
    for (std::size_t pair = 1; pair < listing.dense.size(); ++pair) {
        if (listing.dense[pair] != 0) {
            visit(static_cast<std::uint64_t>(pair), listing.dense[pair]);
        }
    }
    for (const auto& [pair, names] : listing.sparse) {
        visit(pair, names);
    }
}

// Which of a file's names a folder holds.
struct FileState {
    bool old_there = false;
    bool new_there = false;
};

// The bit of a pair's entry in FolderListing::pairs for one of its names.
constexpr std::uint8_t names_bit(PairFile file, bool numbered)
{
    return static_cast<std::uint8_t>(1u << ((file == PairFile::output ? 2 : 0) + (numbered ? 1 : 0)));
}

// Reads the current folder through the interpreter, once.
FolderListing read_listing(const Interpreter& interpreter);

// Returns which of the names of file of pair the listing holds.
FileState state_of(const FolderListing& listing, std::uint64_t pair, PairFile file);

// Returns the working name of file of pair: sample.in, test12.out.
std::string working_name(std::uint64_t pair, PairFile file);
