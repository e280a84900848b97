// The one model of a run: what it will do, decided from the count and one
// reading of the folder before anything in it changes, and the tally of what
// came of each file. The run, the preview, the reports and the exit status
// all read it.
#pragma once

#include "listing.hpp"
#include "names.hpp"
#include "outcome.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class Decision {
    rename,               // there is work: write ".info" and run the commands
    all_renamed_already,  // every file of the run already has its new name: change nothing
    nothing_renamable,    // every file has both names or neither, one at least both: change nothing
    no_test_files,        // none of the run's names, old or new, is here: change nothing
    count_past_last_pair, // the count goes past every pair here: change nothing
    folder_unreachable,   // the interpreter cannot work in this folder: change nothing
    path_too_long,        // the interpreter cannot name a file of the run here: change nothing
    ambiguous_names,      // a file's old name is here in more than one spelling: change nothing
};

// How many names of a kind a report line names before "and N more".
constexpr std::size_t names_named = 3;

// A file's names in the folder before the run; before_rows in src/plan.cpp
// says, in this order, how each is left out and why its rename would fail.
enum class Before {
    to_rename,            // its old name is there and its new name free
    already_renamed,      // its old name is gone and its new name there: left out of the run
    neither_name,         // neither is there: its rename will fail
    both_names,           // both are there: its rename will fail
    nothing_to_take_back, // an undo's file under neither name, nor like it: left out
    not_a_file,           // the name it gets is there but no regular file (a folder, a link), or
                          // the name it has is a folder and the one it gets is not there: no
                          // command is run for it, and it is not renamed
};

// Returns how a file in the state before is left out of the run, or none
// where its command runs: one that has its new name already, an undo's
// file that is under neither name, and one whose name is no regular file
// (not renamed).
std::optional<Outcome> left_out_as(Before before);

struct Plan {
    Decision decision = Decision::rename;
    int count = 1;                          // the test count, at least 1
    bool any_count = false;                 // made before the count is known, for any count
    std::int64_t files = 0;                 // the files of the run, two a pair
    std::int64_t files_already_renamed = 0; // of those, the ones left out
    std::int64_t files_neither_name = 0;    // the ones whose rename will fail, and why
    std::int64_t files_both_names = 0;
    std::int64_t files_not_files = 0;      // the files in the state Before::not_a_file; those
                                           // with their old name there count in both_names too
    std::vector<RunFile> both_names_first; // the first few under both names, in the run's order
    // Of the files under neither name, those of an undo that have nothing to
    // take back and are left out: how many, and the first few in order.
    std::int64_t files_nothing_to_take_back = 0;
    std::vector<RunFile> nothing_to_take_back_first;
    PairNumber last_pair_here = 0; // the last pair of the run with any of its names here
    // Old names of pairs above the count that are here: how many, and the
    // first few of them in order.
    std::int64_t above_count = 0;
    std::vector<RunFile> above_count_first;
    // Names of any kind of pairs above the count that are here: how many,
    // and the first few of them in order.
    std::int64_t names_above_count = 0;
    std::vector<RunName> names_above_count_first;
    // Of the files whose old names are here, the one with the longest name.
    std::optional<RunFile> longest_old_name;
    Direction direction = Direction::forward; // the reading's: back for an undo
    FolderListing listing;                    // the reading it was made from
    FolderLimits limits;                      // what the interpreter can do in the folder
};

// Returns the plan for count (at least 1) over the folder's listing (read to
// its end), where the interpreter has limits.
Plan plan_run(int count, FolderListing listing, const FolderLimits& limits = {});

// Returns the plan of an undo over the folder's listing, read going back:
// the run's files up to the highest pair with a new name here, each to get
// its old name back. Its decision is no_test_files where none of any run's
// names is here, and all_renamed_already (nothing to undo) where no file
// here has a new name.
Plan plan_undo(FolderListing listing, const FolderLimits& limits = {});

// Returns the plan over the folder's listing for whatever count may come:
// its decision is no_test_files where none of the run's names for any count
// is there.
Plan plan_for_any_count(FolderListing listing, const FolderLimits& limits = {});

// The count offered where a person types it, or why there is none.
struct Offer {
    int count = 0;                  // the count offered; 0 where there is none
    PairNumber first_not_whole = 0; // the first pair without both its files here
    PairNumber highest = 0;         // the highest pair with any of its names, or a near miss, here
};

// Returns the offer for a folder's listing: K where every pair from 1 to K
// has both its files there, under their old names or new ones, and no name
// of the run, nor a near miss of one, belongs to a pair above K; otherwise
// none.
Offer offer_for(const FolderListing& listing);

// Another known way the folder's old names may be spelt than the reading
// asked for: where a folder holds nothing of the layout asked for, the
// refusal names the option that takes what it holds, and the prompt offers
// it where it is the only one.
struct OtherLayout {
    Reading reading;    // the reading that takes those names
    std::string option; // the option that asks for it ("--from polygon", "--zeros"); empty for
                        // the plain names without --from
    std::vector<std::string> first; // the first few of its old names here, by pair
    std::int64_t all = 0;           // how many of its old names are here
    Offer offer;                    // the count it offers; none where a name has two spellings
};

// The readings of the other known ways of spelling old names than asked:
// the plain names with leading zeros taken (beside a plain reading without
// them, only for the padded names), and each layout of --from but the one
// asked for. None for an undo, which reads new names.
std::vector<Reading> other_readings(const Reading& asked);

// What listing, read by one of other_readings(asked), holds of its way of
// spelling old names; none where it holds no old name of it.
std::optional<OtherLayout> other_layout_in(const FolderListing& listing, const Reading& asked);

// What a run whose every file already has its new name does with ".info",
// from what it holds: the folder is the judge's only once ".info" holds the
// count.
enum class FinishedInfo {
    kept,    // it holds the count already: nothing is changed
    written, // it is missing, or holds another count (or no count of a run) and no name of
             // the run lies above the count: it is written for the count
    refused, // it holds another count (or no count of a run) and names of the run lie above
             // the count given, which is likely wrong: nothing is changed
};

// Returns what the finished run of plan does with ".info", where it is
// absent (info_absent) or holds info_count (none where it holds no count a
// run writes).
FinishedInfo finished_info(const Plan& plan, bool info_absent, std::optional<int> info_count);

// Returns the pair of the run's last file: the count.
inline PairNumber last_pair(const Plan& plan) { return static_cast<PairNumber>(plan.count); }

// Returns the state before the run of a file whose names are there.
Before before_of(NamesThere names);

// Returns the state before the run of file, whose names in listing are
// names: as before_of, but a name the listing notes as no regular file is
// no name of the file. A file whose name after is taken by one is
// Before::not_a_file, and so is one whose name before is a folder where its
// name after is not there; where that one is there, the file has its new
// name.
Before before_in(const FolderListing& listing, RunFile file, NamesThere names);

// What stands under a name of a file in the state Before::not_a_file: the
// name it gets (name_after) or the one it has, and what it is.
struct NotAFile {
    bool name_after = true;
    EntryType type = EntryType::unknown;
};
NotAFile not_a_file_of(const FolderListing& listing, RunFile file);

// Returns file's names in the folder before the run.
Before before_run(const Plan& plan, RunFile file);

// Returns why the rename of a file in the state before would fail, as far as
// its names tell: none for a file to rename or one left out.
Failure failure_before_run(Before before);

// Returns the file after file in the run's order: the sample pair, then the
// pairs by rising number, the input before the output.
inline RunFile next_file(RunFile file)
{
    return file.side == Side::input ? RunFile{file.pair, Side::output}
                                    : RunFile{file.pair + 1, Side::input};
}

// The one walk over the run: calls visit(file, before) for each file of the
// run in its order, from the file from on, with its state before the run,
// until visit returns false. Returns the file visit stopped at, or the one
// past the run's last file.
template <typename Visit>
RunFile walk_run(const Plan& plan, RunFile from, Visit visit)
{
    RunFile file = from;
    for (; file.pair <= last_pair(plan); file = next_file(file)) {
        if (!visit(file_here(plan.listing, file.pair, file.side), before_run(plan, file))) {
            break;
        }
    }
    return file;
}

// What came of the run's files so far. It starts from the plan: the files
// left out are counted before the first command.
struct Tally {
    std::int64_t files = 0;
    std::int64_t renamed = 0;
    std::int64_t already_renamed = 0;
    std::int64_t renamed_meanwhile = 0;
    std::int64_t not_renamed = 0;
    std::int64_t nothing_to_take_back = 0; // an undo's files under neither name, left out
    bool interrupted = false;              // the run was interrupted before its end
};

// Returns the tally of a run that has not yet started.
Tally start_tally(const Plan& plan);

// Counts one outcome of a file the run handed to the interpreter.
void count_outcome(Tally& tally, Outcome outcome);

// Returns how many of the run's files have their new names.
inline std::int64_t with_new_names(const Tally& tally)
{
    return tally.renamed + tally.already_renamed + tally.renamed_meanwhile;
}

// Returns the outcome a file in the state before will have, as far as the
// folder's names tell before anything changes: the preview's tally.
Outcome outcome_expected(Before before);

// The exit statuses.
constexpr int exit_all_renamed = 0;      // every file of the run has its new name; or answered
constexpr int exit_some_not_renamed = 1; // the run went through, but a file was not renamed
constexpr int exit_nothing_changed = 2;  // refused: nothing was changed

// How a start of the program ended, as far as its exit status goes.
enum class Ending {
    answered,    // --help or --version was written
    refused,     // stopped before any change: an argument, the count, the folder, ".info", or an
                 // output that could not be written
    planned,     // the plan's decision and the tally tell: a run, its preview, a plan that refuses
    interrupted, // a signal or a console event stopped the run between two lines
    ready,       // --check found the folder ready for the judge, and said so
    not_ready,   // --check found the folder not ready, and said why
};

// What the exit status is decided from.
struct RunEnd {
    Ending ending = Ending::refused;
    Decision decision = Decision::rename; // the plan's, where planned
    std::int64_t not_renamed = 0;         // the tally's, where planned
    int interruption = 0;                 // where interrupted: the platform's status for it
    // Where planned: the folder was changed (a file renamed, ".info" written
    // or removed), or would be by a preview's run.
    bool changed = false;
};

// Returns how a run of plan ended with tally: interrupted (with the
// platform's status interruption) where the tally says so, otherwise as
// planned. A preview passes the tally its names foretell. The folder was
// changed where a file was renamed, or info_changed (".info" was written or
// removed, or would be).
RunEnd run_end(const Plan& plan, const Tally& tally, int interruption = 0,
               bool info_changed = false);

// Returns the exit status of every way the program ends: 0 answered, or
// every file of the run with its new name; 1 the run went through but a file
// was not renamed; 2 refused, nothing changed; an interrupted run's status is
// its interruption's (128 + the signal's number).
int exit_status(const RunEnd& end);

// What keeps a folder from being ready for the judge, from one reading of
// it and the count its ".info" holds (none where it holds none).
struct Readiness {
    std::optional<int> count;
    // Files of pairs 1 to the count not under their new names.
    std::int64_t missing = 0;
    std::vector<RunFile> missing_first;
    // New names of pairs 1 to the count that are no regular file: folders,
    // links (dangling or not), and anything else.
    std::int64_t folders = 0;
    std::vector<RunFile> folders_first;
    std::int64_t links = 0;
    std::vector<RunFile> links_first;
    std::int64_t not_files = 0;
    std::vector<RunFile> not_files_first;
    // Files under their old names, of any pair.
    std::int64_t old_names = 0;
    std::vector<RunFile> old_names_first;
    // New names above the count.
    std::int64_t above = 0;
    std::vector<RunFile> above_first;
    // Names only like the run's (near misses), of any pair.
    std::int64_t near_misses = 0;
    std::vector<std::string> near_misses_first;

    bool ready() const
    {
        return count && missing == 0 && folders == 0 && links == 0 && not_files == 0 &&
               old_names == 0 && above == 0 && near_misses == 0;
    }
};

// Returns what keeps the folder of listing (read going forward, with the
// types) from being ready for the judge, where its ".info" holds count:
// every file of pairs 1 to count a regular file under its new name, and no
// name of a run under an old name, above the count, or as a near miss.
Readiness check_readiness(const FolderListing& listing, std::optional<int> count);

// What came of one folder of several worked in by one start.
enum class FolderOutcome {
    done,        // its run ended with status 0: every file has its name, or nothing was to do
    partly_done, // it was changed, but not every file got its name
    ready,       // its check found it ready for the judge
    not_ready,   // its check found it not ready
    failed,      // its run went through, but no file got its name by it: nothing was changed
    refused,     // it was refused: nothing was changed there
    interrupted, // the run stopped there
    not_begun,   // an interruption came before it
};

// Returns what came of a folder whose run ended as end.
FolderOutcome folder_outcome(const RunEnd& end);

// Returns how a start that worked in one folder or several ended, from the
// ends of the folders begun, in their order; kept_from_folders is the status
// of an interruption that kept the folders after them from being begun, or
// 0. A start in one folder ends as that folder did. Of several:
// interrupted where a folder was, or folders were not begun; refused where
// no folder was changed, nor its check came to an answer. Otherwise a check
// ends ready where every folder was ready, and not ready where any was not;
// a run ends as one whose every file has its name where every folder ended
// as 0, and as one in which a file was not renamed where any did not.
// exit_status makes its number.
RunEnd folders_end(const std::vector<RunEnd>& ends, int kept_from_folders = 0);
