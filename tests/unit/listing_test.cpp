// The reading of a folder: every pair where it is kept, near misses with
// how they differ, and the error that cut a reading short.

#include "listing.hpp"
#include "memory_folder.hpp"
#include "plan.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <sys/stat.h>

namespace {

// Every pair is found on either side of the table's edge, and no other
// pair is: with three names the table has room for the pairs below
// PairTable::room(3), so a new name of the pair at that edge is kept in the
// list, and one of the pair just below it in the table. A fourth name moves
// the edge up past both.
TEST(FolderListings, FindEveryPairOnEitherSideOfTheTablesEdge)
{
    const PairNumber edge = PairTable::room(3);
    struct EdgeCase {
        PairNumber pair;
        bool fourth_name;
        std::size_t above_table;
    };
    for (const EdgeCase c :
         {EdgeCase{edge - 1, false, 0}, EdgeCase{edge, false, 1}, EdgeCase{edge, true, 0}}) {
        SCOPED_TRACE(c.pair);
        std::set<std::string> names{"sample.in", "sample.out",
                                    "." + std::to_string(c.pair) + ".in"};
        if (c.fourth_name) {
            names.insert("notes.txt.in"); // no name of the run: it does not count
            names.insert(".2.out");
        }
        const FolderListing listing = listing_of(names);
        EXPECT_EQ(listing.pairs.pairs_above_table(), c.above_table);
        for (PairNumber pair = 1; pair <= edge + 4; ++pair) {
            const NamesThere input = names_there(listing, RunFile{pair, Side::input});
            const NamesThere output = names_there(listing, RunFile{pair, Side::output});
            EXPECT_EQ(input.old_name, pair == 1) << pair;
            EXPECT_EQ(output.old_name, pair == 1) << pair;
            EXPECT_EQ(input.new_name, pair == c.pair) << pair;
            EXPECT_EQ(output.new_name, c.fourth_name && pair == 2) << pair;
        }
    }
}

// The names of a pair as a plain map keeps them: the bits of the four
// names, old input, new input, old output, new output.
using PlainPairs = std::map<PairNumber, unsigned>;

unsigned name_bit(Side side, NameKind kind)
{
    return 1u << ((side == Side::output ? 2 : 0) + (kind == NameKind::new_name ? 1 : 0));
}

unsigned bits_of(const PairNames& names)
{
    unsigned bits = 0;
    for (const Side side : {Side::input, Side::output}) {
        const NamesThere there = names.of(side);
        bits |= there.old_name ? name_bit(side, NameKind::old_name) : 0;
        bits |= there.new_name ? name_bit(side, NameKind::new_name) : 0;
    }
    return bits;
}

// A folder of a random shape: a run's names written exactly, of pairs in
// a dense stretch, near the table's edge, far above it and huge, some with
// several names, among other names, in a shuffled order.
std::vector<std::string> random_folder(std::mt19937_64& random, PlainPairs& expected)
{
    std::vector<std::string> names;
    const auto add = [&](RunFile file, NameKind kind) {
        names.push_back(kind == NameKind::new_name ? new_name(file) : old_name(file));
        expected[file.pair] |= name_bit(file.side, kind);
    };
    const auto below = [&random](std::uint64_t bound) {
        return std::uniform_int_distribution<std::uint64_t>(0, bound - 1)(random);
    };
    const std::uint64_t stretch = 1 + below(3000);
    const std::uint64_t start = 1 + (below(2) == 0 ? 0 : below(40000));
    const std::uint64_t each = 1 + below(4);
    for (std::uint64_t pair = start; pair < start + stretch; ++pair) {
        for (std::uint64_t k = 0; k < each; ++k) {
            const RunFile file{pair, below(2) == 0 ? Side::input : Side::output};
            add(file, pair == 1 || below(2) == 0 ? NameKind::new_name : NameKind::old_name);
        }
    }
    // A few pairs anywhere, up to the largest pair a name can have, each
    // with one to four names, some of them twice.
    for (std::uint64_t k = below(20); k > 0; --k) {
        const std::uint64_t limits[] = {8 * names.size() + 16, 100000, 99999999999999999ull};
        const PairNumber pair = 2 + below(limits[below(3)]);
        for (std::uint64_t n = 1 + below(4); n > 0; --n) {
            add(RunFile{pair, below(2) == 0 ? Side::input : Side::output},
                below(2) == 0 ? NameKind::new_name : NameKind::old_name);
        }
    }
    for (std::uint64_t k = below(50); k > 0; --k) {
        names.push_back(below(2) == 0 ? "notes.txt" : "test0" + std::to_string(k) + ".in");
    }
    std::shuffle(names.begin(), names.end(), random);
    return names;
}

// Over many random folders, handed on in batches of random sizes, the
// table holds exactly the pairs a plain map of the same names holds, each
// with the same names, visited in rising order, and looked up one by one.
TEST(FolderListings, HoldWhatAPlainMapOfTheSameNamesHolds)
{
    std::mt19937_64 random(20261221);
    for (int round = 0; round < 300; ++round) {
        PlainPairs expected;
        const std::vector<std::string> names = random_folder(random, expected);
        const std::size_t batch = 1 + random() % 700;
        Interpreter interpreter;
        interpreter.list_folder = [&names, batch](const NameVisitor& visit) {
            hand_names_to(visit, names, batch);
            return 0;
        };
        const FolderListing listing = read_listing(interpreter);
        EXPECT_EQ(listing.entries, names.size());
        PlainPairs visited;
        PairNumber previous = 0;
        listing.pairs.for_each([&](PairNumber pair, const PairNames& pair_names) {
            EXPECT_GT(pair, previous) << "round " << round;
            previous = pair;
            visited[pair] = bits_of(pair_names);
        });
        ASSERT_EQ(visited, expected) << "round " << round;
        for (const auto& [pair, bits] : expected) {
            for (const PairNumber near : {pair - 1, pair, pair + 1}) {
                const auto there = expected.find(near);
                EXPECT_EQ(bits_of(listing.pairs.names_of(near)),
                          there == expected.end() ? 0u : there->second)
                    << "round " << round << ", pair " << near;
            }
        }
    }
}

// Pairs far above the table read first, and two names of one pair above
// it, which must be kept together; and pairs read too early to know that
// they fit, which then do.
TEST(FolderListings, KeepEveryNameOfPairsReadBeforeTheTableReachesThem)
{
    PairTable pairs;
    pairs.add(RunFile{100, Side::input}, NameKind::old_name);
    pairs.add(RunFile{1000000, Side::output}, NameKind::new_name);
    pairs.add(RunFile{100, Side::output}, NameKind::old_name);
    pairs.add(RunFile{1000000, Side::input}, NameKind::old_name);
    pairs.add(RunFile{60, Side::input}, NameKind::new_name);
    // The table then reaches past pair 60.
    for (PairNumber pair = 1; pair <= 70; ++pair) {
        pairs.add(RunFile{pair, Side::input}, NameKind::old_name);
    }
    pairs.finish();
    const PairNames hundred = pairs.names_of(100);
    EXPECT_TRUE(hundred.input.old_name);
    EXPECT_TRUE(hundred.output.old_name);
    const PairNames million = pairs.names_of(1000000);
    EXPECT_TRUE(million.input.old_name);
    EXPECT_TRUE(million.output.new_name);
    EXPECT_FALSE(million.output.old_name);
    EXPECT_TRUE(pairs.names_of(60).input.new_name);
    EXPECT_TRUE(pairs.names_of(70).input.old_name);
    EXPECT_EQ(bits_of(pairs.names_of(71)), 0u);
    EXPECT_EQ(bits_of(pairs.names_of(999999)), 0u);
}

// A table larger than the processor's nearer caches, filled in a shuffled
// order over many batches, which grow with it, holds every pair with its
// names and no other.
TEST(FolderListings, HoldEveryPairOfATableLargerThanTheNearerCaches)
{
    constexpr PairNumber pairs_made = 600000;
    std::vector<std::uint64_t> order;
    for (PairNumber pair = 1; pair <= pairs_made; ++pair) {
        order.push_back(pair << 1);
        order.push_back(pair << 1 | 1);
    }
    std::shuffle(order.begin(), order.end(), std::mt19937_64(7));
    PairTable pairs;
    for (const std::uint64_t entry : order) {
        // Inputs keep their old names, outputs have their new ones.
        const bool output = (entry & 1) != 0;
        pairs.add(RunFile{entry >> 1, output ? Side::output : Side::input},
                  output ? NameKind::new_name : NameKind::old_name);
    }
    pairs.finish();
    PairNumber visited = 0;
    bool all_as_made = true;
    pairs.for_each([&](PairNumber pair, const PairNames& names) {
        ++visited;
        all_as_made = all_as_made && pair == visited && names.input == NamesThere{true, false} &&
                      names.output == NamesThere{false, true};
    });
    EXPECT_EQ(visited, pairs_made);
    EXPECT_TRUE(all_as_made);
    EXPECT_EQ(bits_of(pairs.names_of(pairs_made + 1)), 0u);
}

// Every near miss is kept with how it differs, several of one file too, in
// the order of their names whatever the folder's order; the first of a
// file's is the one its lines name.
TEST(FolderListings, KeepNearMissesAndTheReadingsError)
{
    Interpreter interpreter;
    interpreter.list_folder = [](const NameVisitor& visit) {
        hand_names_to(visit, std::vector<std::string_view>{"test003.in", "test03.in", "Test4.out",
                                                           "test5.in", "test04.out"});
        return EIO;
    };
    const FolderListing listing = read_listing(interpreter);
    EXPECT_EQ(listing.error, EIO);
    std::vector<std::tuple<PairNumber, Side, std::string, Spelling>> kept;
    for (const auto& [key, near] : listing.near_misses) {
        kept.emplace_back(key.first, key.second, near.name, near.spelling);
    }
    EXPECT_EQ(kept, (std::vector<std::tuple<PairNumber, Side, std::string, Spelling>>{
                        {3, Side::input, "test003.in", Spelling::leading_zeros},
                        {3, Side::input, "test03.in", Spelling::leading_zeros},
                        {4, Side::output, "Test4.out", Spelling::other_case},
                        {4, Side::output, "test04.out", Spelling::leading_zeros}}));
    ASSERT_NE(near_miss_of(listing, RunFile{3, Side::input}), nullptr);
    EXPECT_EQ(near_miss_of(listing, RunFile{3, Side::input})->name, "test003.in");
    EXPECT_TRUE(near_miss_of(listing, RunFile{3, Side::input})->zeros_take_it);
    EXPECT_FALSE(near_miss_of(listing, RunFile{4, Side::output})->zeros_take_it);
    EXPECT_EQ(near_miss_of(listing, RunFile{3, Side::output}), nullptr);
    EXPECT_EQ(near_miss_of(listing, RunFile{5, Side::input}), nullptr);
    EXPECT_TRUE(names_there(listing, RunFile{5, Side::input}).old_name);
    EXPECT_FALSE(names_there(listing, RunFile{3, Side::input}).old_name);
}

// Whether a name is its file's old name spelt with leading zeros: not
// without zeros, not with more than a number may have, not where its length
// is not that of the name spelt so, and in another case only where case
// does not matter.
TEST(FolderListings, TakeANameAsSpeltWithZerosOnlyWhereItIsSpeltSo)
{
    struct SpeltCase {
        const char* name;
        RunFile file;
        bool ignore_case;
        bool spelt;
    };
    const std::string most_zeros = "test" + std::string(most_digits, '0') + "2.in";
    const std::string too_many_zeros = "test" + std::string(most_digits + 1, '0') + "2.in";
    for (const SpeltCase c : {
             SpeltCase{"test02.in", RunFile{2, Side::input}, false, true},
             SpeltCase{"test0012.out", RunFile{12, Side::output}, false, true},
             SpeltCase{most_zeros.c_str(), RunFile{2, Side::input}, false, true},
             SpeltCase{"TEST02.IN", RunFile{2, Side::input}, true, true},
             SpeltCase{"Test02.in", RunFile{2, Side::input}, false, false},
             SpeltCase{"test2.in", RunFile{2, Side::input}, false, false},
             SpeltCase{too_many_zeros.c_str(), RunFile{2, Side::input}, false, false},
             // Read for the sample, whose name has no number: longer than
             // its name, one beginning with it too.
             SpeltCase{"test002.in", RunFile{1, Side::input}, false, false},
             SpeltCase{"sample.in~", RunFile{1, Side::input}, false, false},
             SpeltCase{"test02.in", RunFile{3, Side::input}, false, false},
         }) {
        EXPECT_EQ(spelt_with_zeros(c.name, c.file, c.ignore_case), c.spelt) << c.name;
    }
}

// Asked for the types, the reading notes each new name of the run that is
// no regular file, as the reading gives its type; it looks at an entry only
// where the reading gives none, and only at a new name. Not asked, it looks
// at nothing.
// A link under an old name is an entry to rename; a folder is no file.
TEST(FolderListings, NoteNewNamesThatAreNoFilesLookingOnlyWhereTheReadingCannotTell)
{
    const std::vector<std::string_view> names = {".1.in",  ".1.out", "test2.in",   ".2.in",
                                                 ".2.out", "notes",  "test03.out", "sample.out"};
    const std::vector<EntryType> given = {EntryType::file,   EntryType::folder, EntryType::link,
                                          EntryType::link,   EntryType::other,  EntryType::folder,
                                          EntryType::folder, EntryType::folder};
    const std::map<std::pair<PairNumber, Side>, EntryType> not_files = {
        {{1, Side::output}, EntryType::folder},
        {{2, Side::input}, EntryType::link},
        {{2, Side::output}, EntryType::other}};
    for (const bool reading_gives_types : {true, false}) {
        SCOPED_TRACE(reading_gives_types);
        std::vector<std::string> looked_at;
        Interpreter interpreter;
        interpreter.list_folder = [&](const NameVisitor& visit) {
            visit(NameBatch{names.data(), names.size(),
                            reading_gives_types ? given.data() : nullptr});
            return 0;
        };
        interpreter.entry_type = [&](const char* name) {
            looked_at.emplace_back(name);
            const auto at = std::find(names.begin(), names.end(), name) - names.begin();
            return given[static_cast<std::size_t>(at)];
        };
        EXPECT_TRUE(read_listing(interpreter).new_names_not_files.empty());
        EXPECT_TRUE(looked_at.empty());
        const FolderListing listing =
            read_listing(interpreter, Reading{Direction::forward, false, true});
        EXPECT_EQ(listing.new_names_not_files, not_files);
        EXPECT_EQ(listing.old_names_not_files, (std::map<std::pair<PairNumber, Side>, EntryType>{
                                                   {{1, Side::output}, EntryType::folder}}));
        const std::vector<std::string> run_names = {".1.in", ".1.out", "test2.in",
                                                    ".2.in", ".2.out", "sample.out"};
        EXPECT_EQ(looked_at, reading_gives_types ? std::vector<std::string>{} : run_names);
    }
}

// A reading that finds a pair not whole reads the folder again: another
// program renaming as the first reading passed may have hidden a file under
// neither name. A folder whose pairs are whole is read once; a reading the
// same as the one before is settled and stands; a folder that keeps
// changing is read a few times at most, each file taken where any reading
// saw it, so that only a file missing from every reading is missing.
struct SettledCase {
    const char* title;
    // What the folder of pairs 1 to 4 under their old names is like just
    // before each reading, by its number from 0.
    std::function<void(MemoryFolder& folder, std::size_t listing)> before_listing;
    std::size_t listings;
    int offered;                 // the count offered from the reading kept, 0 for none
    PairNumber first_not_whole;  // where none is offered
    std::set<std::string> names; // the names of pair 2 the kept reading holds
};

void PrintTo(const SettledCase& c, std::ostream* os) { *os << c.title; }

class SettledReadings : public testing::TestWithParam<SettledCase> {};

TEST_P(SettledReadings, ReadAgainOnlyWhereAPairIsNotWholeAndTheFolderChanges)
{
    const SettledCase& c = GetParam();
    MemoryFolder folder;
    folder.add({"sample.in", "sample.out", "test2.in", "test2.out", "test3.in", "test3.out",
                "test4.in", "test4.out"});
    folder.before_listing = c.before_listing;
    const FolderListing listing = read_settled_listing(folder.interpreter());
    EXPECT_EQ(folder.listings, c.listings);
    const Offer offer = offer_for(listing);
    EXPECT_EQ(offer.count, c.offered);
    if (c.offered == 0) {
        EXPECT_EQ(offer.first_not_whole, c.first_not_whole);
    }
    std::set<std::string> names;
    for (const Side side : {Side::input, Side::output}) {
        const NamesThere there = names_there(listing, RunFile{2, side});
        if (there.old_name) {
            names.insert(old_name(RunFile{2, side}));
        }
        if (there.new_name) {
            names.insert(new_name(RunFile{2, side}));
        }
    }
    EXPECT_EQ(names, c.names);
}

// Renames the folder's file of pair and side to its new name, as another run
// does.
void rename_file(MemoryFolder& folder, PairNumber pair, Side side)
{
    folder.move(old_name(RunFile{pair, side}), new_name(RunFile{pair, side}));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, SettledReadings,
    testing::Values(SettledCase{"a whole folder", nullptr, 1, 4, 0, {"test2.in", "test2.out"}},
                    SettledCase{"a gap that stays",
                                [](MemoryFolder& folder, std::size_t listing) {
                                    if (listing == 0) {
                                        folder.remove("test2.out");
                                    }
                                },
                                2,
                                0,
                                2,
                                {"test2.in"}},
                    SettledCase{"a file renamed as the first reading passed it",
                                [](MemoryFolder& folder, std::size_t listing) {
                                    // Hidden from the first reading, renamed by the second.
                                    if (listing == 0) {
                                        folder.remove("test2.out");
                                    } else if (listing == 1) {
                                        folder.add(".2.out");
                                    }
                                },
                                2,
                                4,
                                0,
                                {"test2.in", ".2.out"}},
                    SettledCase{"each reading missing another file",
                                [](MemoryFolder& folder, std::size_t listing) {
                                    if (listing == 0) {
                                        folder.remove("test2.out");
                                    } else if (listing == 1) {
                                        folder.add("test2.out");
                                        folder.remove("test3.in");
                                    }
                                },
                                2,
                                4,
                                0,
                                {"test2.in", "test2.out"}},
                    SettledCase{"a file missing from every reading of a folder that keeps changing",
                                [](MemoryFolder& folder, std::size_t listing) {
                                    if (listing == 0) {
                                        folder.remove("test2.out");
                                    } else {
                                        // Another run renames a file between every two.
                                        rename_file(folder, 2 + listing % 3, Side::input);
                                    }
                                },
                                most_readings,
                                0,
                                2,
                                {".2.in"}}),
    ByTitle());

// With leading zeros taken, an old name spelt with them is its file's old
// name where the file has no other: in the table, its zeros kept for the
// commands, no near miss. A file under two spellings is taken under
// neither, and named. A name that differs in case too, where case matters,
// stays a near miss.
struct ZerosCase {
    const char* title;
    std::vector<std::string_view> names;
    std::vector<std::pair<RunFile, int>> taken; // each with its zeros
    std::vector<std::vector<std::string>> ambiguous;
    std::vector<std::string> near_misses;
};

void PrintTo(const ZerosCase& c, std::ostream* os) { *os << c.title; }

class LeadingZerosTaken : public testing::TestWithParam<ZerosCase> {};

TEST_P(LeadingZerosTaken, AreTheFilesOldNamesWhereTheyAreTheOnlyOnes)
{
    const ZerosCase& c = GetParam();
    Interpreter interpreter;
    interpreter.list_folder = [&c](const NameVisitor& visit) {
        hand_names_to(visit, c.names);
        return 0;
    };
    const FolderListing listing = read_listing(interpreter, Reading{Direction::forward, true});
    for (const auto& [file, zeros] : c.taken) {
        EXPECT_TRUE(names_there(listing, file).old_name) << file.pair;
        EXPECT_EQ(file_here(listing, file.pair, file.side).zeros, zeros) << file.pair;
    }
    std::vector<std::vector<std::string>> ambiguous;
    for (const auto& [file, names] : listing.ambiguous_first) {
        ambiguous.push_back(names);
    }
    EXPECT_EQ(ambiguous, c.ambiguous);
    EXPECT_EQ(listing.ambiguous, static_cast<std::int64_t>(c.ambiguous.size()));
    std::vector<std::string> near_misses;
    for (const auto& [key, near] : listing.near_misses) {
        near_misses.push_back(near.name);
    }
    EXPECT_EQ(near_misses, c.near_misses);
    // Read without the option, the same names are near misses that say
    // the option would take them, and the names it does not take say not.
    const FolderListing plain = read_listing(interpreter);
    std::vector<std::string> said_taken;
    for (const auto& [key, near] : plain.near_misses) {
        const bool left =
            std::find(c.near_misses.begin(), c.near_misses.end(), near.name) != c.near_misses.end();
        EXPECT_FALSE(left && near.zeros_take_it) << near.name;
        if (near.zeros_take_it) {
            said_taken.push_back(near.name);
        }
    }
    for (const auto& [file, zeros] : c.taken) {
        if (zeros != 0) {
            EXPECT_FALSE(names_there(plain, file).old_name) << file.pair;
            EXPECT_NE(std::find(said_taken.begin(), said_taken.end(),
                                old_name(file_here(listing, file.pair, file.side))),
                      said_taken.end())
                << file.pair;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, LeadingZerosTaken,
    testing::Values(
        ZerosCase{
            "padded for sorting",
            {"sample.in", "test02.in", "test10.out", "test002.out", "test0000000000000007.in"},
            {{RunFile{1, Side::input}, 0},
             {RunFile{2, Side::input}, 1},
             {RunFile{10, Side::output}, 0},
             {RunFile{2, Side::output}, 2},
             {RunFile{7, Side::input}, 15}},
            {},
            {}},
        // A pair far above the table's room for five names.
        ZerosCase{"a padded pair above the table",
                  {"sample.in", "sample.out", "test2.in", "test2.out", "test0999999.in"},
                  {{RunFile{999999, Side::input}, 1}, {RunFile{2, Side::input}, 0}},
                  {},
                  {}},
        // Its other name comes too late to reach the table.
        ZerosCase{"a pair above the table, one name padded",
                  {"sample.in", "test999999.out", "test0999999.in"},
                  {{RunFile{999999, Side::input}, 1}, {RunFile{999999, Side::output}, 0}},
                  {},
                  {}},
        ZerosCase{"with and without zeros",
                  {"test2.in", "test02.in", "test3.out"},
                  {{RunFile{3, Side::output}, 0}},
                  {{"test2.in", "test02.in"}},
                  {}},
        ZerosCase{"twice with other zeros",
                  {"test002.in", "test02.in", "sample.in"},
                  {},
                  {{"test002.in", "test02.in"}},
                  {}},
        ZerosCase{"zeros and another case",
                  {"Test02.in", "test03.out"},
                  {{RunFile{3, Side::output}, 1}},
                  {},
                  {"Test02.in"}},
        // The padded name is taken; the other is still
        // only like it.
        ZerosCase{"padded and in another case",
                  {"Test3.out", "test03.out", "sample.out"},
                  {{RunFile{3, Side::output}, 1}},
                  {},
                  {"Test3.out"}}),
    ByTitle());

// The platform's reading of a real folder gives every name whole, of every
// length a name may have, over several pieces of the reading, where what
// follows each name in its piece is left from the piece before.
TEST(FolderReadings, GiveEveryNameWholeWhateverItsLength)
{
    const TempFolder folder("ren-reading", true);
    std::multiset<std::string> made;
    for (std::size_t length = 1; length <= 255; ++length) {
        std::string name(length, static_cast<char>('a' + length % 26));
        name[0] = 'n';
        made.insert(name);
    }
    for (int k = 0; k < 4000; ++k) {
        made.insert("test" + std::to_string(k) + (k % 2 == 0 ? ".in" : ".out"));
    }
    for (const std::string& name : made) {
        std::ofstream(name).close();
    }
    made.insert(".");
    made.insert("..");
    std::multiset<std::string> read;
    std::size_t batches = 0;
    const int error = platform_interpreter().list_folder([&read, &batches](NameBatch batch) {
        ++batches;
        read.insert(batch.begin(), batch.end());
    });
    EXPECT_EQ(error, 0);
    EXPECT_GT(batches, 1u);
    EXPECT_EQ(read, made);
}

// The platform's reading of a real folder gives each entry's type as a look
// at the entry itself does, never what a link points to; the new names that
// are no regular file are noted with it.
TEST(FolderReadings, GiveEachEntrysTypeAsALookAtItDoes)
{
    const TempFolder folder("ren-types", true);
    std::ofstream(".1.in").close();
    fs::create_directory(".1.out");
    fs::create_symlink("nowhere", ".2.in");
    fs::create_symlink(".1.in", ".2.out");
    fs::create_directory_symlink(".1.out", ".3.in");
    ASSERT_EQ(mkfifo(".3.out", 0644), 0);
    const Interpreter interpreter = platform_interpreter();
    ASSERT_TRUE(interpreter.entry_type);
    std::map<std::string, EntryType> read;
    interpreter.list_folder([&read](NameBatch batch) {
        ASSERT_NE(batch.types, nullptr);
        for (std::size_t at = 0; at < batch.count; ++at) {
            read[std::string(batch.names[at])] = batch.types[at];
        }
    });
    const std::map<std::string, EntryType> expected = {
        {".", EntryType::folder},      {"..", EntryType::folder},   {".1.in", EntryType::file},
        {".1.out", EntryType::folder}, {".2.in", EntryType::link},  {".2.out", EntryType::link},
        {".3.in", EntryType::link},    {".3.out", EntryType::other}};
    for (const auto& [name, type] : expected) {
        EXPECT_EQ(interpreter.entry_type(name.c_str()), type) << name;
    }
    // A file system may give no types in its reading; where it does, they
    // are the entries' own.
    for (const auto& [name, type] : read) {
        EXPECT_TRUE(type == EntryType::unknown || type == expected.at(name)) << name;
    }
    EXPECT_EQ(
        read_listing(interpreter, Reading{Direction::forward, false, true}).new_names_not_files,
        (std::map<std::pair<PairNumber, Side>, EntryType>{{{1, Side::output}, EntryType::folder},
                                                          {{2, Side::input}, EntryType::link},
                                                          {{2, Side::output}, EntryType::link},
                                                          {{3, Side::input}, EntryType::link},
                                                          {{3, Side::output}, EntryType::other}}));
}

// Read in another tool's layout, each old name of it is its file's, padded
// or not, and spelt back as the folder has it; the plain names are none of
// the run's; a file there in two spellings is taken under neither, and
// named. Going back, only the plain number and the first answer extension
// are the names the undo gives.
TEST(LayoutReadings, TakeEachFileInTheOneSpellingThere)
{
    struct Row {
        const char* title;
        Layout layout;
        Direction direction;
        std::vector<std::string_view> names;
        std::vector<std::string> old_names; // of pairs 1 and 2, as written back
        std::vector<std::vector<std::string>> ambiguous;
    };
    for (const Row& row : {
             Row{"polygon padded",
                 Layout::polygon,
                 Direction::forward,
                 {"01", "01.a", "2", "002.a", "test2.in", "sample.out"},
                 {"01", "01.a", "2", "002.a"},
                 {}},
             Row{"numbered with ans",
                 Layout::numbered,
                 Direction::forward,
                 {"1.in", "1.ans", "02.in", "2.out", "3.a"},
                 {"1.in", "1.ans", "02.in", "2.out"},
                 {}},
             Row{"two spellings",
                 Layout::numbered,
                 Direction::forward,
                 {"1.in", "01.in", "1.out", "1.ans", "2.in", "2.out"},
                 {"", "", "2.in", "2.out"},
                 {{"01.in", "1.in"}, {"1.ans", "1.out"}}},
             Row{"undone",
                 Layout::numbered,
                 Direction::back,
                 {".1.in", ".1.out", ".2.in", ".2.out", "1.in", "01.in", "1.ans", "2.out"},
                 {"1.in", "", "", "2.out"},
                 {}},
         }) {
        Interpreter interpreter;
        interpreter.list_folder = [&row](const NameVisitor& visit) {
            hand_names_to(visit, row.names);
            return 0;
        };
        Reading reading;
        reading.direction = row.direction;
        reading.layout = row.layout;
        const FolderListing listing = read_listing(interpreter, reading);
        std::vector<std::string> old_names;
        for (const PairNumber pair : {PairNumber{1}, PairNumber{2}}) {
            for (const Side side : {Side::input, Side::output}) {
                const RunFile file = file_here(listing, pair, side);
                const NamesThere there = names_there(listing, file);
                const bool has =
                    row.direction == Direction::forward ? there.old_name : there.new_name;
                old_names.push_back(has ? old_name(file) : "");
            }
        }
        EXPECT_EQ(old_names, row.old_names) << row.title;
        std::vector<std::vector<std::string>> ambiguous;
        for (const auto& [file, names] : listing.ambiguous_first) {
            ambiguous.push_back(names);
        }
        EXPECT_EQ(ambiguous, row.ambiguous) << row.title;
    }
}

// Over many random Polygon folders, handed on in batches of random sizes,
// each file in one spelling there, padded or not, is taken and spelt back
// as it is; each in two or more is taken under none, counted, and the first
// three named, each with its spellings in the order of names; each new name
// there is found, whatever its pair: in a dense stretch, far above it, or
// huge, where the file's old names waited for the end of the reading.
TEST(LayoutReadings, HoldWhatAMapOfEachFilesSpellingsHolds)
{
    std::mt19937_64 random(20270102);
    const auto below = [&random](std::uint64_t bound) {
        return std::uniform_int_distribution<std::uint64_t>(0, bound - 1)(random);
    };
    for (int round = 0; round < 200; ++round) {
        std::map<std::pair<PairNumber, Side>, std::set<std::string>> spellings;
        std::set<std::pair<PairNumber, Side>> new_names;
        std::vector<std::string> names{"notes.txt", "sample.in", "test2.out", "0", "0.a"};
        // Padded to one width as a tool writes them, or each by chance.
        const std::size_t width = below(2) == 0 ? 0 : 1 + below(6);
        const auto add_file = [&](PairNumber pair, Side side) {
            RunFile file{pair, side};
            file.layout = Layout::polygon;
            const std::size_t digits = std::to_string(pair).size();
            const std::uint64_t count = below(10) == 0 ? 2 + below(2) : below(8) == 0 ? 0 : 1;
            for (std::uint64_t k = 0; k < count; ++k) {
                file.zeros = static_cast<std::uint8_t>(k == 0 && width > digits ? width - digits
                                                       : below(2) == 0          ? 0
                                                                                : below(4));
                const std::string name = old_name(file);
                if (spellings[{pair, side}].insert(name).second) {
                    names.push_back(name);
                }
            }
            if (below(5) == 0) {
                new_names.insert({pair, side});
                names.push_back(new_name(file));
            }
        };
        const std::uint64_t stretch = 1 + below(3000);
        for (PairNumber pair = 1; pair <= stretch; ++pair) {
            add_file(pair, Side::input);
            add_file(pair, Side::output);
        }
        for (std::uint64_t k = below(20); k > 0; --k) {
            const std::uint64_t limits[] = {8 * stretch, 100000, 99999999999999ull};
            add_file(1 + below(limits[below(3)]), below(2) == 0 ? Side::input : Side::output);
        }
        std::shuffle(names.begin(), names.end(), random);
        const std::size_t batch = 1 + random() % 700;
        Interpreter interpreter;
        interpreter.list_folder = [&names, batch](const NameVisitor& visit) {
            hand_names_to(visit, names, batch);
            return 0;
        };
        Reading reading;
        reading.layout = Layout::polygon;
        const FolderListing listing = read_listing(interpreter, reading);

        std::int64_t ambiguous = 0;
        std::vector<std::vector<std::string>> named;
        std::vector<std::string> wrong;
        for (const auto& [key, spelt] : spellings) {
            const NamesThere there = names_there(listing, RunFile{key.first, key.second});
            const std::string file =
                std::to_string(key.first) + (key.second == Side::input ? "" : ".a");
            if (there.old_name != (spelt.size() == 1) ||
                there.new_name != (new_names.count(key) != 0)) {
                wrong.push_back(file);
            }
            if (spelt.size() == 1 &&
                old_name(file_here(listing, key.first, key.second)) != *spelt.begin()) {
                wrong.push_back(file + " spelt " + *spelt.begin());
            }
            if (spelt.size() > 1 && ++ambiguous <= 3) {
                named.emplace_back(spelt.begin(), spelt.end());
            }
        }
        for (const auto& [pair, side] : new_names) {
            if (!names_there(listing, RunFile{pair, side}).new_name) {
                wrong.push_back("." + std::to_string(pair) +
                                (side == Side::input ? ".in" : ".out"));
            }
        }
        EXPECT_EQ(wrong, std::vector<std::string>{}) << "round " << round;
        EXPECT_EQ(listing.ambiguous, ambiguous) << "round " << round;
        std::vector<std::vector<std::string>> named_there;
        for (const auto& [file, spelt] : listing.ambiguous_first) {
            named_there.push_back(spelt);
        }
        EXPECT_EQ(named_there, named) << "round " << round;
    }
}

} // namespace
