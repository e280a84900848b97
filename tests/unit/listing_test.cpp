// The reading of a folder: every pair where it is kept, near misses with
// how they differ, and the error that cut a reading short.

#include "listing.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <set>
#include <string>

namespace {

// Every pair is found where the listing keeps it, in its table by pair
// number (two pairs a byte) or in the sorted list above it, and no other
// pair is: the table has room for four pairs a name, so three names put
// pair 16 just past it, and four put it and pair 17, which shares its byte,
// inside it.
TEST(FolderListings, FindEveryPairOnEitherSideOfTheTablesEdge)
{
    for (const bool four : {false, true}) {
        std::set<std::string> names{"sample.in", "sample.out", ".16.in"};
        if (four) {
            names.insert(".17.out");
        }
        const FolderListing listing = listing_of(names);
        EXPECT_EQ(listing.sparse.size(), four ? 0u : 1u);
        for (PairNumber pair = 1; pair <= 20; ++pair) {
            const NamesThere input = names_there(listing, RunFile{pair, Side::input});
            const NamesThere output = names_there(listing, RunFile{pair, Side::output});
            EXPECT_EQ(input.old_name, pair == 1) << pair;
            EXPECT_EQ(output.old_name, pair == 1) << pair;
            EXPECT_EQ(input.new_name, pair == 16) << pair;
            EXPECT_EQ(output.new_name, four && pair == 17) << pair;
        }
    }
}

TEST(FolderListings, KeepNearMissesAndTheReadingsError)
{
    Interpreter interpreter;
    interpreter.list_folder = [](const NameVisitor& visit) {
        hand_names_to(visit, std::vector<std::string_view>{"test03.in", "Test4.out", "test5.in"});
        return EIO;
    };
    const FolderListing listing = read_listing(interpreter);
    EXPECT_EQ(listing.error, EIO);
    EXPECT_EQ(listing.near_misses.size(), 2u);
    EXPECT_EQ(listing.near_misses.at({3, Side::input}).name, "test03.in");
    EXPECT_EQ(listing.near_misses.at({3, Side::input}).spelling, Spelling::leading_zeros);
    EXPECT_EQ(listing.near_misses.at({4, Side::output}).name, "Test4.out");
    EXPECT_EQ(listing.near_misses.at({4, Side::output}).spelling, Spelling::other_case);
    EXPECT_TRUE(names_there(listing, RunFile{5, Side::input}).old_name);
    EXPECT_FALSE(names_there(listing, RunFile{3, Side::input}).old_name);
}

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

} // namespace
