// What a run will do, decided before anything changes.

#include "plan.hpp"

#include <algorithm>
#include <vector>

namespace {

// How many of the working names above the count the line names.
constexpr std::size_t beyond_named = 3;

std::string as_list(const std::vector<std::string>& names, std::int64_t more)
{
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            list += more == 0 && i + 1 == names.size() ? " and " : ", ";
        }
        list += names[i];
    }
    if (more > 0) {
        list += " and " + std::to_string(more) + " more";
    }
    return list;
}

} // namespace

Plan plan_run(int count, const FolderListing& listing)
{
    Plan plan;
    const std::uint64_t last = count < 1 ? 1 : static_cast<std::uint64_t>(count);
    plan.files = files_of_run(count);
    bool any = false;
    std::vector<std::pair<std::uint64_t, PairFile>> beyond;
    for_each_pair(listing, [&](std::uint64_t pair, std::uint8_t names) {
        for (const PairFile file : {PairFile::input, PairFile::output}) {
            const bool old_there = (names & names_bit(file, false)) != 0;
            const bool new_there = (names & names_bit(file, true)) != 0;
            if (pair > last) {
                if (old_there) {
                    beyond.emplace_back(pair, file);
                }
            } else if (renamed_already(FileState{old_there, new_there})) {
                ++plan.renamed_already;
            }
        }
        if (pair <= last) {
            any = true;
            plan.last_pair = pair;
        }
    });
    plan.beyond_count = static_cast<std::int64_t>(beyond.size());
    const std::size_t named = std::min(beyond.size(), beyond_named);
    std::partial_sort(beyond.begin(), beyond.begin() + static_cast<std::ptrdiff_t>(named),
                      beyond.end());
    std::vector<std::string> names;
    for (std::size_t i = 0; i < named; ++i) {
        names.push_back(working_name(beyond[i].first, beyond[i].second));
    }
    plan.beyond_first = as_list(names, plan.beyond_count - static_cast<std::int64_t>(named));

    if (!any) {
        plan.decision = Decision::no_test_files;
    } else if (plan.last_pair < last) {
        plan.decision = Decision::count_past_last_pair;
    } else if (plan.renamed_already == plan.files) {
        plan.decision = Decision::all_renamed_already;
    }
    return plan;
}

std::string why_nothing_changes(const Plan& plan, int count, const FolderListing& listing,
                                const std::string& folder)
{
    switch (plan.decision) {
    case Decision::no_test_files:
        return "this folder holds no test files of this run (" +
               std::string(count <= 1 ? "sample.in/sample.out"
                                      : "sample.in/sample.out, testK.in/testK.out for K from 2 "
                                        "to " + std::to_string(count)) +
               ", or their numbered names): " + folder;
    case Decision::count_past_last_pair: {
        const FileState input = state_of(listing, plan.last_pair, PairFile::input);
        const FileState output = state_of(listing, plan.last_pair, PairFile::output);
        const bool numbered = !input.old_there && !output.old_there;
        const std::string names =
            numbered ? "." + std::to_string(plan.last_pair) + ".in/." +
                           std::to_string(plan.last_pair) + ".out"
                     : working_name(plan.last_pair, PairFile::input) + "/" +
                           working_name(plan.last_pair, PairFile::output);
        return "the count is " + std::to_string(count) + ", but the last pair here is " + names;
    }
    case Decision::all_renamed_already:
        return "every file of the " + std::to_string(plan.files / 2) +
               (plan.files == 2 ? " pair" : " pairs") + " already has its new name";
    case Decision::rename:
        break;
    }
    return {};
}
