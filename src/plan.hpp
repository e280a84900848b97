// The one model of a run: what it will do, decided from the count and one
// reading of the folder before anything in it changes, and the tally of what
// came of each file. The run, the preview, the reports and the exit status
// all read it.
#pragma once

#include "listing.hpp"
#include "names.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class Decision {
    rename,               // there is work: write ".info" and run the commands
    all_renamed_already,  // every file of the run already has its new name: change nothing
    no_test_files,        // none of the run's names, old or new, is here: change nothing
    count_past_last_pair, // the count goes past every pair here: change nothing
    folder_unreachable,   // the interpreter cannot work in this folder: change nothing
    path_too_long,        // the interpreter cannot name a file of the run here: change nothing
};

// A file's names in the folder before the run.
enum class Before {
    to_rename,    // its old name is there and its new name free
    has_new_name, // its old name is gone and its new name there: left out of the run
    neither_name, // neither is there: its rename will fail
    both_names,   // both are there: its rename will fail
};

struct Plan {
    Decision decision = Decision::rename;
    int count = 1;                 // the test count, at least 1
    std::int64_t files = 0;        // the files of the run, two a pair
    std::int64_t has_new_name = 0; // of those, the ones left out
    std::int64_t neither_name = 0; // the ones whose rename will fail, and why
    std::int64_t both_names = 0;
    PairNumber last_pair_here = 0; // the last pair of the run with any of its names here
    // Old names of pairs above the count that are here: how many, and the
    // first few of them in order.
    std::int64_t above_count = 0;
    std::vector<RunFile> above_count_first;
    // Of the files whose old names are here, the one with the longest name.
    std::optional<RunFile> longest_old_name;
    FolderListing listing; // the reading it was made from
    FolderLimits limits;   // what the interpreter can do in the folder
};

// Returns the plan for count (at least 1) over the folder's listing (read to
// its end), where the interpreter has limits.
Plan plan_run(int count, FolderListing listing, const FolderLimits& limits = {});

// Returns the pair of the run's last file: the count.
inline PairNumber last_pair(const Plan& plan) { return static_cast<PairNumber>(plan.count); }

// Returns file's names in the folder before the run.
Before before_run(const Plan& plan, RunFile file);

// Returns the file after file in the run's order: the sample pair, then the
// pairs by rising number, the input before the output.
inline RunFile next_file(RunFile file)
{
    return file.side == Side::input ? RunFile{file.pair, Side::output}
                                    : RunFile{file.pair + 1, Side::input};
}

// What came of one file of the run.
enum class Outcome {
    renamed,           // this run renamed it
    had_new_name,      // it had its new name before the run, and was left out
    renamed_meanwhile, // its rename failed, but its old name is gone and its new name there:
                       // something else renamed it during the run
    not_renamed,
};

// What came of the run's files so far. It starts from the plan: the files
// left out are counted before the first command.
struct Tally {
    std::int64_t files = 0;
    std::int64_t renamed = 0;
    std::int64_t had_new_name = 0;
    std::int64_t renamed_meanwhile = 0;
    std::int64_t not_renamed = 0;
    bool interrupted = false; // the run was interrupted before its end
};

// Returns the tally of a run that has not yet started.
Tally start_tally(const Plan& plan);

// Counts one outcome of a file the run handed to the interpreter.
void count_outcome(Tally& tally, Outcome outcome);

// Returns how many of the run's files have their new names.
inline std::int64_t with_new_names(const Tally& tally)
{
    return tally.renamed + tally.had_new_name + tally.renamed_meanwhile;
}
