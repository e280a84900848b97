// What a run will do, decided from the count and one reading of the folder
// before anything in it changes.
#pragma once

#include "listing.hpp"

#include <cstdint>
#include <string>

enum class Decision {
    rename,              // there is work: write ".info" and run the commands
    all_renamed_already, // every file of the run already has its new name: change nothing
    no_test_files,       // none of the run's names, old or new, is here: change nothing
    count_past_last_pair // the count goes past every pair here: change nothing
};

struct Plan {
    Decision decision = Decision::rename;
    std::int64_t files = 0;            // the files of the run, two a pair
    std::int64_t renamed_already = 0;  // of those, the ones whose old name is gone and new one there
    std::uint64_t last_pair = 0;       // the last pair of the run with any of its names here
    std::int64_t beyond_count = 0;     // working names of pairs above the count that are here
    std::string beyond_first;          // the first few of them, as a list for a line
};

// Returns how many files a run for count has: two a pair, and the sample
// pair for any count.
inline std::int64_t files_of_run(int count)
{
    return 2 * static_cast<std::int64_t>(count < 1 ? 1 : count);
}

// Returns the plan for count over the folder's listing (read to its end).
Plan plan_run(int count, const FolderListing& listing);

// Returns, for a plan that changes nothing, why, as a line's text.
std::string why_nothing_changes(const Plan& plan, int count, const FolderListing& listing,
                                const std::string& folder);

// True when file of pair already has its new name and is left out of the run.
inline bool renamed_already(FileState state) { return !state.old_there && state.new_there; }
