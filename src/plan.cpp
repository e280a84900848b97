// What a run or an undo will do, decided before anything changes, and its
// tally; what keeps a folder from being ready for the judge; and how a start
// ends, in one folder or several.

#include "plan.hpp"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <utility>

Before before_of(NamesThere names)
{
    if (names.old_name) {
        return names.new_name ? Before::both_names : Before::to_rename;
    }
    return names.new_name ? Before::already_renamed : Before::neither_name;
}

Before before_in(const FolderListing& listing, RunFile file, NamesThere names)
{
    if (listing.new_names_not_files.empty() && listing.old_names_not_files.empty()) {
        return before_of(names);
    }
    const std::pair<PairNumber, Side> key{file.pair, file.side};
    if (names.new_name && listing.new_names_not_files.count(key) != 0) {
        return Before::not_a_file;
    }
    if (names.old_name && listing.old_names_not_files.count(key) != 0) {
        return names.new_name ? Before::already_renamed : Before::not_a_file;
    }
    return before_of(names);
}

NotAFile not_a_file_of(const FolderListing& listing, RunFile file)
{
    const std::pair<PairNumber, Side> key{file.pair, file.side};
    const auto after = listing.new_names_not_files.find(key);
    if (after != listing.new_names_not_files.end()) {
        return NotAFile{true, after->second};
    }
    const auto before = listing.old_names_not_files.find(key);
    return before != listing.old_names_not_files.end() ? NotAFile{false, before->second}
                                                       : NotAFile{};
}

namespace {

// True where an undo's file of listing that is under neither name has
// nothing to take back: no name like its numbered one is there either (a
// pair missing when the run was made, or since).
bool has_nothing_to_take_back(const FolderListing& listing, RunFile file)
{
    return listing.reading.direction == Direction::back && near_miss_of(listing, file) == nullptr;
}

// A plan from the walk of a folder's pairs, not yet decided, and what the
// decision needs of the walk besides.
struct Walked {
    Plan plan;
    // Files whose new name is taken by what is no file, their old name there.
    std::int64_t not_files_as_both_names = 0;
};

// Plans pairs 1 to count over listing as the run and the undo both do:
// each file's state before, the names above the count and the longest old
// name, all but the decision. Hands neither_name(file) the files under
// neither name in the run's order, from the first, for as long as it
// returns true: only the undo looks at them.
template <typename NeitherName>
Walked plan_pairs(int count, const FolderListing& listing, NeitherName neither_name)
{
    Walked walked;
    Plan& plan = walked.plan;
    plan.count = count < 1 ? 1 : count;
    plan.files = 2 * static_cast<std::int64_t>(plan.count);
    const PairNumber last = static_cast<PairNumber>(plan.count);
    std::int64_t seen = 0; // files of the run with any of their names here
    std::vector<RunFile> above_first;
    std::optional<RunFile> longest_sample;
    std::optional<RunFile> longest_test;
    // The names above the count: never renamed, only named.
    const auto count_above = [&](PairNumber pair, const PairNames& pair_names) {
        for (const Side side : {Side::input, Side::output}) {
            const NamesThere names = pair_names.of(side);
            for (const NameKind kind : {NameKind::old_name, NameKind::new_name}) {
                if (kind == NameKind::old_name ? names.old_name : names.new_name) {
                    if (plan.names_above_count_first.size() < names_named) {
                        plan.names_above_count_first.push_back(
                            RunName{file_here(listing, pair, side), kind, Spelling::exact});
                    }
                    ++plan.names_above_count;
                }
            }
            if (names.old_name) {
                // Pairs come in rising order and the input side first,
                // so the first few found are the first in the run's order.
                if (above_first.size() < names_named) {
                    above_first.push_back(file_here(listing, pair, side));
                }
                ++plan.above_count;
            }
        }
    };
    // Hands neither_name each file of the pairs from from to before pair,
    // none of whose names are here, while it asks for more.
    bool more = true;
    const auto note_neither_name = [&more, &neither_name](PairNumber from, PairNumber pair) {
        for (PairNumber missing = from; more && missing < pair; ++missing) {
            for (const Side side : {Side::input, Side::output}) {
                more = more && neither_name(RunFile{missing, side});
            }
        }
    };
    listing.pairs.for_each([&](PairNumber pair, const PairNames& pair_names) {
        if (pair > last) {
            count_above(pair, pair_names);
            return;
        }
        note_neither_name(plan.last_pair_here + 1, pair);
        plan.last_pair_here = pair;
        for (const Side side : {Side::input, Side::output}) {
            const NamesThere names = pair_names.of(side);
            if (!names.old_name && !names.new_name) {
                more = more && neither_name(RunFile{pair, side});
                continue;
            }
            ++seen;
            if (names.old_name) {
                // Pairs come in rising order, the output after the input:
                // the last old name found is the longest of the test
                // names, and sample.out the longer of the sample's.
                (pair == 1 ? longest_sample : longest_test) = file_here(listing, pair, side);
            }
            switch (before_in(listing, RunFile{pair, side}, names)) {
            case Before::already_renamed:
                ++plan.files_already_renamed;
                break;
            case Before::not_a_file:
                ++plan.files_not_files;
                if (!names.old_name || listing.old_names_not_files.count({pair, side}) != 0) {
                    break;
                }
                // Its old name is there, and its new name taken by what is
                // no file: as a file under both names.
                ++walked.not_files_as_both_names;
                [[fallthrough]];
            case Before::both_names:
                // Pairs come in rising order, the input side first.
                if (plan.both_names_first.size() < names_named) {
                    plan.both_names_first.push_back(file_here(listing, pair, side));
                }
                ++plan.files_both_names;
                break;
            case Before::to_rename:
            case Before::neither_name:
            case Before::nothing_to_take_back:
                break;
            }
        }
    });
    note_neither_name(plan.last_pair_here + 1, last + 1);
    plan.files_neither_name = plan.files - seen;
    plan.above_count_first = std::move(above_first);
    // sample.out is longer than the first test names.
    plan.longest_old_name = longest_test;
    const NameKind before = kind_before(listing.reading.direction);
    if (longest_sample && (!longest_test || name_length(*longest_sample, before) >
                                                name_length(*longest_test, before))) {
        plan.longest_old_name = longest_sample;
    }
    return walked;
}

// Decides what the walked plan, made over listing, does where the
// interpreter has limits, and gives it the reading and the limits.
Plan decided(Walked walked, FolderListing listing, const FolderLimits& limits)
{
    Plan& plan = walked.plan;
    const PairNumber last = last_pair(plan);
    const NameKind before = kind_before(listing.reading.direction);
    if (plan.last_pair_here == 0 && listing.ambiguous == 0) {
        plan.decision = Decision::no_test_files;
    } else if (listing.ambiguous != 0) {
        plan.decision = Decision::ambiguous_names;
    } else if (plan.last_pair_here < last) {
        plan.decision = Decision::count_past_last_pair;
    } else if (plan.files_already_renamed == plan.files) {
        plan.decision = Decision::all_renamed_already;
    } else if (plan.files_both_names != 0 &&
               plan.files_both_names + plan.files_neither_name +
                       (plan.files_not_files - walked.not_files_as_both_names) ==
                   plan.files) {
        // Every rename would fail: ".info" would be written for nothing.
        plan.decision = Decision::nothing_renamable;
    } else if (limits.problem != FolderProblem::none) {
        plan.decision = Decision::folder_unreachable;
    } else if (limits.names_limited && plan.longest_old_name &&
               name_length(*plan.longest_old_name, before) > limits.name_room) {
        plan.decision = Decision::path_too_long;
    }
    plan.direction = listing.reading.direction;
    plan.listing = std::move(listing);
    plan.limits = limits;
    return std::move(plan);
}

// How many of the plan's files, under neither name in its listing (read
// going back), have nothing to take back: all but those with a near miss
// of their new name here (.03.in, or .3.IN where case matters), whose undo
// fails.
std::int64_t count_nothing_to_take_back(const Plan& plan, const FolderListing& listing)
{
    std::int64_t files = plan.files_neither_name;
    // One file for each key: a file may have several near misses.
    const std::pair<PairNumber, Side>* previous = nullptr;
    for (const auto& [file, near_miss] : listing.near_misses) {
        const bool again = previous != nullptr && *previous == file;
        previous = &file;
        if (!again && file.first <= last_pair(plan) &&
            before_of(names_there(listing, RunFile{file.first, file.second})) ==
                Before::neither_name) {
            --files;
        }
    }
    return files;
}

// The plan of an undo of pairs 1 to count over listing, read going back:
// the run's, with its files that have nothing to take back left out.
Plan plan_undo_of(int count, FolderListing listing, const FolderLimits& limits)
{
    std::vector<RunFile> first;
    // The first few, in the run's order; each missing pair is one step, a
    // pair with a near miss passed over, and the first few are soon found.
    Walked walked = plan_pairs(count, listing, [&first, &listing](RunFile file) {
        if (has_nothing_to_take_back(listing, file)) {
            first.push_back(file);
        }
        return first.size() < names_named;
    });
    walked.plan.nothing_to_take_back_first = std::move(first);
    walked.plan.files_nothing_to_take_back = count_nothing_to_take_back(walked.plan, listing);
    return decided(std::move(walked), std::move(listing), limits);
}

} // namespace

Plan plan_run(int count, FolderListing listing, const FolderLimits& limits)
{
    Walked walked = plan_pairs(count, listing, [](RunFile) { return false; });
    return decided(std::move(walked), std::move(listing), limits);
}

Plan plan_undo(FolderListing listing, const FolderLimits& limits)
{
    // Read going back, a file's new name is its name before the undo.
    PairNumber highest_renamed = 0;
    bool any_name = false;
    listing.pairs.for_each([&](PairNumber pair, const PairNames& names) {
        any_name = true;
        if (names.input.old_name || names.output.old_name) {
            highest_renamed = pair;
        }
    });
    if (highest_renamed == 0) {
        Plan plan = plan_undo_of(1, std::move(listing), limits);
        plan.decision = any_name || plan.listing.old_names_unlike_the_undos
                            ? Decision::all_renamed_already
                            : Decision::no_test_files;
        plan.any_count = true;
        return plan;
    }
    return plan_undo_of(static_cast<int>(std::min<PairNumber>(highest_renamed, INT_MAX)),
                        std::move(listing), limits);
}

// Plans with the highest count there is, so that pairs which fit a count fall within the run. A
// folder ending at pair 12 then gets count_past_last_pair, which says nothing about the count
// still to come; any_count marks such a plan.
Plan plan_for_any_count(FolderListing listing, const FolderLimits& limits)
{
    Plan plan = plan_run(INT_MAX, std::move(listing), limits);
    plan.any_count = true;
    return plan;
}

Offer offer_for(const FolderListing& listing)
{
    Offer offer;
    listing.pairs.for_each([&offer](PairNumber pair, const PairNames&) { offer.highest = pair; });
    // A name only like one of the run (test05.in, Test5.in) is a pair a
    // person sees there: none above the whole pairs may be passed over.
    if (!listing.near_misses.empty()) {
        offer.highest = std::max(offer.highest, listing.near_misses.rbegin()->first.first);
    }
    const auto whole = [&listing](PairNumber pair) {
        const PairNames names = listing.pairs.names_of(pair);
        return (names.input.old_name || names.input.new_name) &&
               (names.output.old_name || names.output.new_name);
    };
    PairNumber pair = 1;
    while (pair <= offer.highest && whole(pair)) {
        ++pair;
    }
    offer.first_not_whole = pair;
    if (pair > offer.highest && offer.highest <= INT_MAX) {
        offer.count = static_cast<int>(offer.highest);
    }
    return offer;
}

std::vector<Reading> other_readings(const Reading& asked)
{
    std::vector<Reading> readings;
    if (asked.direction != Direction::forward) {
        return readings;
    }
    if (asked.layout != Layout::plain || !asked.zeros) {
        readings.push_back(Reading{Direction::forward, true, asked.types, Layout::plain});
    }
    for (const LayoutRow* row = layouts_begin(); row != layouts_end(); ++row) {
        if (row->layout != asked.layout) {
            readings.push_back(Reading{Direction::forward, false, asked.types, row->layout});
        }
    }
    return readings;
}

std::optional<OtherLayout> other_layout_in(const FolderListing& listing, const Reading& asked)
{
    OtherLayout other;
    other.reading = listing.reading;
    const bool plain = listing.reading.layout == Layout::plain;
    // Beside the plain names read without leading zeros, only the padded
    // names are another way.
    const bool padded_only = plain && asked.layout == Layout::plain;
    bool any_padded = false;
    listing.pairs.for_each([&](PairNumber pair, const PairNames& names) {
        for (const Side side : {Side::input, Side::output}) {
            if (!names.of(side).old_name) {
                continue;
            }
            const RunFile file = file_here(listing, pair, side);
            if (padded_only && file.zeros == 0) {
                continue;
            }
            any_padded = any_padded || file.zeros != 0;
            if (other.first.size() < names_named) {
                other.first.push_back(old_name(file));
            }
            ++other.all;
        }
    });
    if (other.all == 0) {
        return std::nullopt;
    }
    if (plain) {
        // The plain names are taken without an option where none is padded.
        other.reading.zeros = any_padded;
        other.option = any_padded ? "--zeros" : "";
    } else {
        other.option = "--from " + std::string(row_of(listing.reading.layout).name);
    }
    if (listing.ambiguous == 0) {
        other.offer = offer_for(listing);
    }
    return other;
}

FinishedInfo finished_info(const Plan& plan, bool info_absent, std::optional<int> info_count)
{
    if (info_count == plan.count) {
        return FinishedInfo::kept;
    }
    return info_absent || plan.names_above_count == 0 ? FinishedInfo::written
                                                      : FinishedInfo::refused;
}

Before before_run(const Plan& plan, RunFile file)
{
    const Before before = before_in(plan.listing, file, names_there(plan.listing, file));
    return before == Before::neither_name && has_nothing_to_take_back(plan.listing, file)
               ? Before::nothing_to_take_back
               : before;
}

namespace {

// What a file's state before the run says of it: how the run leaves it out
// (none where its command runs) and why its rename would fail, as far as its
// names tell (none where nothing says it would). One row a state, in the
// order of Before.
struct BeforeRow {
    Before before;
    std::optional<Outcome> left_out;
    Failure failure;
};

constexpr BeforeRow before_rows[] = {
    {Before::to_rename, std::nullopt, Failure::none},
    {Before::already_renamed, Outcome::already_renamed, Failure::none},
    {Before::neither_name, std::nullopt, Failure::no_such_file},
    {Before::both_names, std::nullopt, Failure::new_name_taken},
    {Before::nothing_to_take_back, Outcome::nothing_to_take_back, Failure::none},
    {Before::not_a_file, Outcome::not_renamed, Failure::not_a_file},
};

constexpr bool rows_in_order()
{
    std::size_t at = 0;
    for (const BeforeRow& row : before_rows) {
        if (static_cast<std::size_t>(row.before) != at++) {
            return false;
        }
    }
    return at == static_cast<std::size_t>(Before::not_a_file) + 1;
}
static_assert(rows_in_order(), "before_rows holds every state, in the order of Before");

const BeforeRow& row_of(Before before) { return before_rows[static_cast<std::size_t>(before)]; }

} // namespace

std::optional<Outcome> left_out_as(Before before) { return row_of(before).left_out; }

Failure failure_before_run(Before before) { return row_of(before).failure; }

Tally start_tally(const Plan& plan)
{
    Tally tally;
    tally.files = plan.files;
    tally.already_renamed = plan.files_already_renamed;
    tally.nothing_to_take_back = plan.files_nothing_to_take_back;
    return tally;
}

void count_outcome(Tally& tally, Outcome outcome)
{
    switch (outcome) {
    case Outcome::renamed:
        ++tally.renamed;
        break;
    case Outcome::already_renamed:
    case Outcome::nothing_to_take_back:
        // Counted from the plan, before the run.
        break;
    case Outcome::renamed_meanwhile:
        ++tally.renamed_meanwhile;
        break;
    case Outcome::not_renamed:
        ++tally.not_renamed;
        break;
    }
}

Outcome outcome_expected(Before before)
{
    const BeforeRow& row = row_of(before);
    if (row.left_out) {
        return *row.left_out;
    }
    return row.failure == Failure::none ? Outcome::renamed : Outcome::not_renamed;
}

RunEnd run_end(const Plan& plan, const Tally& tally, int interruption, bool info_changed)
{
    const bool changed = tally.renamed != 0 || info_changed;
    if (tally.interrupted) {
        return RunEnd{Ending::interrupted, plan.decision, tally.not_renamed, interruption, changed};
    }
    return RunEnd{Ending::planned, plan.decision, tally.not_renamed, 0, changed};
}

int exit_status(const RunEnd& end)
{
    switch (end.ending) {
    case Ending::answered:
    case Ending::ready:
        return exit_all_renamed;
    case Ending::not_ready:
        return exit_some_not_renamed;
    case Ending::refused:
        return exit_nothing_changed;
    case Ending::interrupted:
        return end.interruption;
    case Ending::planned:
        break;
    }
    switch (end.decision) {
    case Decision::rename:
        return end.not_renamed != 0 ? exit_some_not_renamed : exit_all_renamed;
    case Decision::all_renamed_already:
        return exit_all_renamed;
    case Decision::no_test_files:
    case Decision::count_past_last_pair:
    case Decision::nothing_renamable:
    case Decision::folder_unreachable:
    case Decision::path_too_long:
    case Decision::ambiguous_names:
        break;
    }
    return exit_nothing_changed;
}

namespace {

// Counts one file of a kind in the readiness, keeping the first few.
void note(std::int64_t& all, std::vector<RunFile>& first, RunFile file)
{
    if (first.size() < names_named) {
        first.push_back(file);
    }
    ++all;
}

} // namespace

Readiness check_readiness(const FolderListing& listing, std::optional<int> count)
{
    Readiness readiness;
    readiness.count = count;
    const PairNumber last = count ? static_cast<PairNumber>(*count) : 0;
    // Both files of every pair of the count from pair on, to before, with
    // none of their names here.
    const auto note_missing = [&readiness](PairNumber from, PairNumber before) {
        if (from >= before) {
            return;
        }
        for (PairNumber pair = from; pair < before && readiness.missing_first.size() < names_named;
             ++pair) {
            readiness.missing_first.push_back(RunFile{pair, Side::input});
            if (readiness.missing_first.size() < names_named) {
                readiness.missing_first.push_back(RunFile{pair, Side::output});
            }
        }
        readiness.missing += 2 * static_cast<std::int64_t>(before - from);
    };
    // A new name that is there but no regular file.
    const auto note_not_file = [&readiness, &listing](RunFile file) {
        const auto found = listing.new_names_not_files.find({file.pair, file.side});
        if (found == listing.new_names_not_files.end()) {
            return;
        }
        switch (found->second) {
        case EntryType::folder:
            note(readiness.folders, readiness.folders_first, file);
            break;
        case EntryType::link:
            note(readiness.links, readiness.links_first, file);
            break;
        case EntryType::file:
        case EntryType::unknown:
        case EntryType::other:
            note(readiness.not_files, readiness.not_files_first, file);
            break;
        }
    };
    PairNumber next = 1;
    listing.pairs.for_each([&](PairNumber pair, const PairNames& names) {
        if (pair <= last) {
            note_missing(next, pair);
            next = pair + 1;
        }
        for (const Side side : {Side::input, Side::output}) {
            const NamesThere there = names.of(side);
            const RunFile file = file_here(listing, pair, side);
            if (there.old_name) {
                note(readiness.old_names, readiness.old_names_first, file);
            }
            if (pair <= last && !there.new_name) {
                note(readiness.missing, readiness.missing_first, file);
            } else if (pair <= last) {
                note_not_file(file);
            } else if (pair > last && count && there.new_name) {
                note(readiness.above, readiness.above_first, file);
            }
        }
    });
    note_missing(next, last + 1);
    for (const auto& [key, near] : listing.near_misses) {
        if (readiness.near_misses_first.size() < names_named) {
            readiness.near_misses_first.push_back(near.name);
        }
        ++readiness.near_misses;
    }
    return readiness;
}

namespace {

// True where a folder's end counts as something done there: its run (or a
// preview's) changed the folder (renamed files, or wrote ".info" where every
// file already had its new name), or was interrupted on its way; its check
// came to an answer.
bool did_anything(const RunEnd& end)
{
    switch (end.ending) {
    case Ending::interrupted:
    case Ending::ready:
    case Ending::not_ready:
        return true;
    case Ending::planned:
        return (end.decision == Decision::rename ||
                end.decision == Decision::all_renamed_already) &&
               end.changed;
    case Ending::answered:
    case Ending::refused:
        break;
    }
    return false;
}

} // namespace

FolderOutcome folder_outcome(const RunEnd& end)
{
    switch (end.ending) {
    case Ending::interrupted:
        return FolderOutcome::interrupted;
    case Ending::ready:
        return FolderOutcome::ready;
    case Ending::not_ready:
        return FolderOutcome::not_ready;
    case Ending::answered:
    case Ending::refused:
    case Ending::planned:
        break;
    }
    if (exit_status(end) == exit_all_renamed) {
        return FolderOutcome::done;
    }
    if (did_anything(end)) {
        return FolderOutcome::partly_done;
    }
    // A run whose commands ran but changed nothing is no refusal.
    return end.ending == Ending::planned && end.decision == Decision::rename
               ? FolderOutcome::failed
               : FolderOutcome::refused;
}

RunEnd folders_end(const std::vector<RunEnd>& ends, int kept_from_folders)
{
    // One folder is the whole: the start ends as it did.
    if (ends.size() == 1 && kept_from_folders == 0) {
        return ends.front();
    }
    bool all_done = true;
    bool any_done = false;
    // A check's answer, in any folder: the whole is a check, never a run.
    bool checked = false;
    for (const RunEnd& end : ends) {
        if (end.ending == Ending::interrupted) {
            return end;
        }
        all_done = all_done && exit_status(end) == exit_all_renamed;
        any_done = any_done || did_anything(end);
        checked = checked || end.ending == Ending::ready || end.ending == Ending::not_ready;
    }
    if (kept_from_folders != 0) {
        return RunEnd{Ending::interrupted, Decision::rename, 0, kept_from_folders};
    }
    if (!any_done && !all_done) {
        return RunEnd{Ending::refused};
    }
    if (checked) {
        return RunEnd{all_done ? Ending::ready : Ending::not_ready};
    }
    return RunEnd{Ending::planned, Decision::rename, all_done ? 0 : 1, 0};
}
