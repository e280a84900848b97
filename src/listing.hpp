// What a folder holds of a run's names: read once, in one pass, before
// anything changes, as one Reading says (again, a few times at most, where
// it changed as it was read), and as it says after each joined line; and
// each file as the folder spells it.
#pragma once

#include "names.hpp"
#include "platform/interpreter.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A near miss: a name in the folder only like an old name of the run, and how.
struct NearMiss {
    std::string name;
    Spelling spelling = Spelling::leading_zeros;
    bool zeros_take_it = false; // an old name with leading zeros, which --zeros would take
};

// Which of a file's names a folder holds.
struct NamesThere {
    bool old_name = false;
    bool new_name = false;

    bool operator==(const NamesThere& other) const
    {
        return old_name == other.old_name && new_name == other.new_name;
    }
};

// Which of a pair's four names a folder holds.
struct PairNames {
    NamesThere input;
    NamesThere output;

    NamesThere of(Side side) const { return side == Side::input ? input : output; }
};

// The run's names that a folder holds, by pair, from one reading of it.
// Its size is bounded by the number of names added, whatever their pair
// numbers: the pairs below four for each name added are kept in a table by
// pair number, half a byte a pair, and the few above it in a sorted list, so
// that a huge pair number costs no more than a small one.
class PairTable {
public:
    // Adds one name of a pair; names are added in any order, each any times.
    void add(RunFile file, NameKind kind)
    {
        latest_.push_back(file.pair << 4 | bit(file.side, kind));
        if (latest_.size() == batch_) {
            place_latest();
        }
    }
    // Once every name is added: the table is then read, and added to only
    // by add_late. The late names to come, where they are known (at most
    // late_names), are given room in the table as the names added are.
    void finish(std::uint64_t late_names = 0);

    // Adds one name of a pair after finish(): the names that are known only
    // once the table is (an old name spelt with leading zeros, or any old
    // name of a layout, which is the file's only where it has no other).
    void add_late(RunFile file, NameKind kind);

    PairNames names_of(PairNumber pair) const;

    // The pairs the table has room for once names names are added: four
    // pairs a name. A pair below it is sure to stay in the table, however
    // many names come after; the pairs from it on are kept in the list.
    static constexpr std::uint64_t room(std::uint64_t names) { return 4 * (names + 1); }

    // How many pairs are kept in the list above the table.
    std::size_t pairs_above_table() const { return above_.size(); }

    // Calls visit(pair, names) for every pair with any of its names here, in
    // rising order of pair.
    template <typename Visit>
    void for_each(Visit visit) const
    {
        const std::uint8_t* const table = table_.data();
        const std::size_t size = table_.size();
        for (std::size_t at = 0; at < size; ++at) {
            const unsigned two = table[at];
            if ((two & 0x0F) != 0) {
                visit(PairNumber{2 * at}, decoded(two & 0x0F));
            }
            if ((two >> 4) != 0) {
                visit(PairNumber{2 * at + 1}, decoded(two >> 4));
            }
        }
        for (const auto& [pair, bits] : above_) {
            visit(pair, decoded(bits));
        }
    }

private:
    // The fewest names placed at a time, while the table is small.
    static constexpr std::size_t least_batch = 4096;

    static constexpr std::uint8_t bit(Side side, NameKind kind)
    {
        return static_cast<std::uint8_t>(
            1u << ((side == Side::output ? 2 : 0) + (kind == NameKind::new_name ? 1 : 0)));
    }
    // The names that a pair's four bits say are there, from a table made
    // once: the plan asks for every pair of a folder.
    static PairNames decoded(unsigned bits)
    {
        static constexpr auto by_bits = [] {
            std::array<PairNames, 16> all{};
            for (unsigned code = 0; code < all.size(); ++code) {
                const auto names = [code](Side side) {
                    return NamesThere{(code & bit(side, NameKind::old_name)) != 0,
                                      (code & bit(side, NameKind::new_name)) != 0};
                };
                all[code] = PairNames{names(Side::input), names(Side::output)};
            }
            return all;
        }();
        return by_bits[bits];
    }
    void place_latest();
    void place(const std::vector<std::uint64_t>& names, std::uint64_t fits);

    std::uint64_t names_ = 0;
    // The names added latest, not yet placed, each as its pair and bit in
    // one word: they are placed batch_ at a time, 4,096 or, once the table
    // is large, half as many as its bytes, which are at most two for each
    // name placed before them (and two more).
    std::vector<std::uint64_t> latest_;
    std::size_t batch_ = least_batch;
    // Two pairs a byte: an even pair in the low four bits, the odd one after
    // it in the high four.
    std::vector<std::uint8_t> table_;
    // The names read too early to know whether their pair will fit the
    // table, as latest_ holds them, until finish() places them.
    std::vector<std::uint64_t> waiting_;
    // After finish(), the pairs above the table, one entry a pair, in
    // rising order.
    std::vector<std::pair<PairNumber, std::uint8_t>> above_;
};

// How a folder is read: for a run in direction; with zeros (going
// forward), an old name spelt with leading zeros (test02.in; the letters as
// the run writes them) taken as its file's old name, where the file has no
// other; with types, the new names that are not regular files noted. A
// listing keeps the reading it was made by, and a folder read again for the
// same run is read by it.
// With a layout other than the plain one, the old names are read as that
// layout spells them, padded or not, every file of it under one spelling
// at most (1.in and 01.in, or 1.out and 1.ans, are two).
struct Reading {
    Direction direction = Direction::forward;
    bool zeros = false;
    bool types = false;
    Layout layout = Layout::plain;
};

// The names of the run that a folder holds, from one reading of it, for a
// run in its reading's direction: its table's and its near misses' "old
// name" is the name a file has before that run (going back, an undo, the new
// name), and "new name" the one the run gives it.
struct FolderListing {
    Reading reading;
    int error = 0;           // 0 when the folder was read to its end, otherwise an errno value
    std::size_t entries = 0; // the entries read, the run's names and all others
    PairTable pairs;
    // For a name before the run, every near miss of it that is there (test03.in
    // and test003.in, or test03.out and Test3.out), by pair and side, and
    // those of one file in the order of their names.
    std::multimap<std::pair<PairNumber, Side>, NearMiss> near_misses;
    // Where old names spelt with leading zeros are taken (--zeros): each
    // such file's number of zeros, by pair and side; its old name is in the
    // table.
    std::map<std::pair<PairNumber, Side>, std::uint8_t> padded;
    // In a layout with a second answer extension, the answers whose old
    // name has it (numbered: 1.ans), by pair.
    std::set<PairNumber> other_answers;
    // The files whose old name is here in more than one spelling (test2.in
    // and test02.in, or test02.in and test002.in): how many, and the first
    // few, each with its names. Neither spelling is taken.
    std::int64_t ambiguous = 0;
    std::vector<std::pair<RunFile, std::vector<std::string>>> ambiguous_first;
    // Where the types were asked for, by pair and side: each name the run
    // gives (going back, the old ones) here that is not a regular file, and
    // what it is (unknown where that could not be told); each name a file
    // has before the run that is a folder.
    std::map<std::pair<PairNumber, Side>, EntryType> new_names_not_files;
    std::map<std::pair<PairNumber, Side>, EntryType> old_names_not_files;
    // A name the reading did not take was seen that another way of
    // spelling old names may take (it starts with a digit, or as the plain
    // names do): only then are the others read to look.
    bool other_spellings_seen = false;
    // Going back: an old name spelt as a run takes it but not as the undo
    // gives it back (padded, 01.a, test02.in; a second answer extension,
    // 1.ans) is here, so the folder holds files of a run, none to undo.
    bool old_names_unlike_the_undos = false;
};

// Returns the file of pair and side as the folder holds it: with the
// spelling its old name has there (the leading zeros of an old name the
// reading took with them), so that every name written of it, its old name
// and its command, is the one in the folder. The one place a file's
// spelling comes from: the plan, the run, the preview and the reports make
// each file they name from a listing here.
inline RunFile file_here(const FolderListing& listing, PairNumber pair, Side side)
{
    RunFile file{pair, side};
    file.layout = listing.reading.layout;
    if (!listing.padded.empty()) {
        const auto found = listing.padded.find({pair, side});
        file.zeros = found == listing.padded.end() ? 0 : found->second;
    }
    file.other_answer = side == Side::output && !listing.other_answers.empty() &&
                        listing.other_answers.count(pair) != 0;
    return file;
}

// The file of pair and side as file_here gives it, but where it is not in
// the table under its old name, spelt with its partner's zeros: a person
// looks for 03.a beside 03, not for 3.a.
inline RunFile file_or_partner_here(const FolderListing& listing, PairNumber pair, Side side)
{
    RunFile file = file_here(listing, pair, side);
    const PairNames names = listing.pairs.names_of(pair);
    if (!names.of(side).old_name) {
        const Side other = side == Side::input ? Side::output : Side::input;
        if (names.of(other).old_name) {
            file.zeros = file_here(listing, pair, other).zeros;
        }
    }
    return file;
}

// Reads the current folder through the interpreter, once, as reading says.
// With its types, each new name that is not a regular file is noted as the
// reading of the folder gives its type, looked at only where it gives none;
// so are the names before the run that are folders.
FolderListing read_listing(const Interpreter& interpreter, const Reading& reading = {});

// The most readings read_settled_listing takes of a folder.
constexpr int most_readings = 4;

// Reads the current folder as read_listing does; where a pair up to the
// highest one here is not whole (a file under neither name), reads it again:
// another program may have been renaming as the reading passed, so that a
// file was seen under neither name. A reading the same as the one before
// is settled and taken as it is; otherwise each file the latest reading
// missed is taken under the names an earlier one saw it with, until every
// pair is whole or most_readings are read. So a pair is refused as not
// whole only where a settled reading, or every reading, shows it so, and a
// folder whose pairs are whole is read once.
FolderListing read_settled_listing(const Interpreter& interpreter, const Reading& reading = {});

// Returns which of file's names the listing holds.
NamesThere names_there(const FolderListing& listing, RunFile file);

// The near miss of file's old name that the listing holds (the first in the
// order of names, where it holds several), or null.
const NearMiss* near_miss_of(const FolderListing& listing, RunFile file);

// True where name, read as file's old name spelt with leading zeros, is
// spelt as the run would spell it with those zeros: its letters as the run
// writes them, or in any case where ignore_case says case does not matter.
bool spelt_with_zeros(std::string_view name, RunFile file, bool ignore_case);

// Which of a run's names a search of subfolders counts.
enum class NamesSought { any, old_names, new_names };

// Returns, in the order of their names, the current folder's direct
// subfolders that hold any of a run's names sought: old ones as layout
// spells them (as any layout does, where none is given), new ones, or
// either: where the current folder holds none, the folders a person likely
// meant.
std::vector<std::string> subfolders_with_run_names(const Interpreter& interpreter,
                                                   std::optional<Layout> layout,
                                                   NamesSought sought = NamesSought::any);
