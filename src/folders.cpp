// The folders of a start, their counts, and the work in each.

#include "folders.hpp"

#include "check.hpp"
#include "count.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "run.hpp"
#include "undo.hpp"

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// How a folder argument is typed from where the program was started, as the
// start of a path within it: empty for the folder it was started in, or the
// folder argument and a separator.
std::string typed_folder_prefix(const std::string& folder)
{
    if (folder.empty()) {
        return folder;
    }
    const char last = folder.back();
    const bool ends_in_separator = last == '/' || (windows_conventions && last == '\\');
    return ends_in_separator ? folder : folder + (windows_conventions ? '\\' : '/');
}

// Enters a folder argument, from where the program was started; where it is
// no folder to work in, says so. True once it is the current folder. The
// folder where the program was started (an empty path, which no argument
// can be) is not entered.
bool enter_folder_argument(const FolderArgument& folder, const Context& start)
{
    if (folder.path.empty()) {
        return true;
    }
    const int error = enter_folder(folder.path.c_str(), folder.index);
    if (error != 0) {
        report_nothing_changed(stderr, why_not_a_folder(folder.path, describe_file_error(error),
                                                        start.program,
                                                        std::string(start.countless_option)));
    }
    return error == 0;
}

// The context of the work in folder.
Context in_folder(const Context& start, const FolderArgument& folder)
{
    Context context = start;
    context.typed = typed_folder_prefix(folder.path);
    return context;
}

// Runs work with the folder named in every line where the start works in
// several folders.
void in_lines_of(const std::vector<FolderArgument>& folders, const FolderArgument& folder,
                 const std::function<void()>& work)
{
    with_folder_in_lines(folders.size() > 1 ? folder.path : std::string(), work);
}

// True where a count typed at a terminal is asked for again: its own pair
// has none of its names here.
bool is_asked_again(const Plan& plan)
{
    return plan.decision == Decision::count_past_last_pair ||
           plan.decision == Decision::no_test_files;
}

// What came of asking a person for a folder's count: the count, or none
// where the folder was refused or the input ended.
struct Asked {
    std::optional<int> count;
    bool input_ended = false; // nothing more can be asked for
    // The reading the count was asked in, where it is another than the
    // start's: the one other way of spelling the folder's old names.
    std::optional<Reading> reading;
};

// True where the listing holds an old name of its reading's layout.
bool holds_old_names(const FolderListing& listing)
{
    bool any = false;
    listing.pairs.for_each([&any](PairNumber, const PairNames& names) {
        any = any || names.input.old_name || names.output.old_name;
    });
    return any;
}

// The other way of spelling old names the prompt asks in, where the
// reading asked for offers no count: the folder's old names are all spelt
// that one way, the padded names beside plain ones where they offer a
// count, or another layout in place of the one asked for, with its offer
// or without one. None where two ways are there: nothing is guessed.
std::optional<OtherLayout> only_other_layout(const FolderListing& listing,
                                             std::vector<OtherLayout> others)
{
    if (others.size() != 1) {
        return std::nullopt;
    }
    // Old names of the layout asked for beside those of another are two
    // ways; the plain names beside padded ones are one.
    const bool same_names_padded = others.front().reading.layout == listing.reading.layout;
    if (holds_old_names(listing) && !same_names_padded) {
        return std::nullopt;
    }
    if (same_names_padded && others.front().offer.count == 0) {
        // The plain reading's line says why no count covers the folder,
        // and which names --zeros takes.
        return std::nullopt;
    }
    return std::move(others.front());
}

// What the prompt asks: the count it offers (none: 0), and the one other
// way of spelling old names it asks in, where it does.
struct Question {
    Offer offer;
    std::optional<OtherLayout> other;
};

// The question for a folder read as any, its line said where there is no
// offer; none where the folder is refused, its line said.
std::optional<Question> question_for(const Context& context, const Interpreter& interpreter,
                                     const Plan& any)
{
    const bool refused = refused_whatever_the_count(any);
    Offer offer = refused ? Offer{} : offer_for(any.listing);
    std::optional<OtherLayout> other;
    // Where old names of another layout lie beside the pairs offered, the
    // offer would pass them over: it is withheld.
    Offer withheld;
    std::vector<OtherLayout> beside;
    if (any.decision != Decision::ambiguous_names) {
        std::vector<OtherLayout> others = refused || offer.count == 0
                                              ? other_layouts_here(interpreter, any.listing.reading)
                                              : other_layouts_beside(interpreter, any.listing);
        beside = other_layouts_only(others, any.listing);
        if (offer.count > 0 && !beside.empty()) {
            withheld = std::exchange(offer, Offer{});
        }
        if (offer.count == 0) {
            other = only_other_layout(any.listing, std::move(others));
        }
    }
    if (refused && !other) {
        report_plan_refused(context, any, interpreter);
        return std::nullopt;
    }
    if (withheld.count > 0 && !other) {
        report_offer_withheld(stderr, withheld, beside, false);
    } else if (offer.count == 0 && !other) {
        report_no_offer(stderr, offer, any.listing);
    } else if (other && other->offer.count == 0) {
        // Asked in the folder's one other layout, which offers no count:
        // its line says why, in its names.
        const std::optional<FolderListing> in_other = read_folder(interpreter, other->reading);
        if (!in_other) {
            return std::nullopt;
        }
        report_no_offer(stderr, other->offer, *in_other);
    }
    return Question{offer, std::move(other)};
}

// Asks a person at a terminal for the current folder's count. The folder is
// read first, so that a folder with nothing of any run is refused without
// asking, and the prompt offers a count where one covers the whole folder,
// or says why none does. A count that cannot be used is said on one line
// and asked for again; the end of the input ends the run. The folder is
// read again for each count typed: a person may have taken a while.
Asked ask_for_count(const Context& context, const Interpreter& interpreter)
{
    std::optional<FolderListing> first = read_folder(interpreter, context.reading);
    if (!first) {
        return {};
    }
    const Plan any = plan_for_any_count(std::move(*first), interpreter.limits);
    const std::optional<Question> question = question_for(context, interpreter, any);
    if (!question) {
        return {};
    }
    const std::optional<OtherLayout>& other = question->other;
    // The count is asked for, and the folder read, in the other way where
    // that is asked in.
    const Reading asked_in = other ? other->reading : context.reading;
    const int offered = other ? other->offer.count : question->offer.count;
    for (;;) {
        prompt_for_count(stderr, offered, other ? &*other : nullptr);
        const CountReading reading = read_typed_count(stdin, offered);
        if (reading.ended_mid_line) {
            // The input ended on the prompt's own line (Ctrl-D, Ctrl-Z): what
            // follows starts on a line of its own.
            std::fputc('\n', stderr);
            std::fflush(stderr);
        }
        if (!reading.count) {
            if (reading.input_ended) {
                report_nothing_changed(stderr, reading.problem);
                return Asked{std::nullopt, true, std::nullopt};
            }
            report(stderr, {reading.problem});
            continue;
        }
        std::optional<FolderListing> listing = read_folder(interpreter, asked_in);
        if (!listing) {
            return {};
        }
        const Plan plan = plan_run(*reading.count, std::move(*listing), interpreter.limits);
        if (!is_asked_again(plan) || reading.input_ended) {
            // The folder's work plans it again, from its reading then.
            return Asked{reading.count, reading.input_ended,
                         other ? std::optional<Reading>(asked_in) : std::nullopt};
        }
        report_count_not_usable(stderr, plan);
    }
}

// A folder's count, as known before any folder is changed.
struct KnownCount {
    // Read or typed; none where the folder offers its own (--auto) or the
    // mode reads none.
    std::optional<int> count;
    bool refused = false; // refused while its count was asked for, its line said
    // The reading the count was typed in, where the prompt offered another
    // way of spelling the folder's old names than the start's.
    std::optional<Reading> reading;
};

// The counts typed at a terminal, each folder asked for in turn. None where
// the start ends here (a folder that cannot be entered now, the end of the
// input), its line said.
std::optional<std::vector<KnownCount>> typed_counts(const Context& start,
                                                    const std::vector<FolderArgument>& folders)
{
    std::vector<KnownCount> counts(folders.size());
    for (std::size_t i = 0; i < folders.size(); ++i) {
        bool go_on = true;
        in_lines_of(folders, folders[i], [&] {
            // A folder that cannot be entered now is named as its own.
            if (!enter_folder_argument(folders[i], start)) {
                go_on = false;
                return;
            }
            const Asked asked = ask_for_count(in_folder(start, folders[i]), platform_interpreter());
            counts[i] = KnownCount{asked.count, !asked.count, asked.reading};
            go_on = asked.count || !asked.input_ended;
        });
        if (!go_on) {
            return std::nullopt;
        }
    }
    return counts;
}

// The counts read from standard input (a pipe, a file): one for one folder,
// or one a folder in their order. None where one cannot be used, its line
// said.
std::optional<std::vector<KnownCount>> piped_counts(const std::vector<FolderArgument>& folders)
{
    std::vector<KnownCount> counts(folders.size());
    if (folders.size() == 1) {
        const CountReading reading = read_count(stdin);
        if (!reading.count) {
            report_nothing_changed(stderr, reading.problem);
            return std::nullopt;
        }
        counts[0].count = reading.count;
        return counts;
    }
    const std::vector<CountReading> readings = read_counts(stdin, folders.size());
    if (readings.size() < folders.size() || !readings.back().count) {
        with_folder_in_lines(folders[readings.size() - 1].path, [&] {
            report(stderr, {readings.back().problem, "; no folder was changed"});
        });
        return std::nullopt;
    }
    for (std::size_t i = 0; i < folders.size(); ++i) {
        counts[i].count = readings[i].count;
    }
    return counts;
}

// Every folder's count, from the one source the start has: none read (the
// undo, the check, the count each folder offers), typed at a terminal
// (only where a person types: scripts and pipes see no prompt), or read
// from standard input. None where the start ends here, its line said.
std::optional<std::vector<KnownCount>> counts_of(const Context& start,
                                                 const std::vector<FolderArgument>& folders)
{
    if (!start.countless_option.empty()) {
        return std::vector<KnownCount>(folders.size());
    }
    return input_is_terminal() ? typed_counts(start, folders) : piped_counts(folders);
}

// The mode's work in the current folder, for count where it was known
// before; returns how it ended.
RunEnd work_in_folder(const Context& context, std::optional<int> count)
{
    const Interpreter interpreter = platform_interpreter();
    switch (context.mode) {
    case Mode::run:
    case Mode::preview:
        return run_in_folder(context, interpreter, count);
    case Mode::undo:
    case Mode::undo_preview:
        return run_undo(context, interpreter);
    case Mode::check:
        return run_check(context, interpreter);
    }
    return refused();
}

} // namespace

RunEnd work_in_folders(const Context& start)
{
    // No folder given: the one where the program was started, not entered.
    const std::vector<FolderArgument> folders = start.arguments.folders.empty()
                                                    ? std::vector<FolderArgument>{FolderArgument{}}
                                                    : start.arguments.folders;
    const bool several = folders.size() > 1;
    for (const FolderArgument& folder : folders) {
        if (!enter_folder_argument(folder, start)) {
            return refused();
        }
    }
    const std::optional<std::vector<KnownCount>> counts = counts_of(start, folders);
    if (!counts) {
        return refused();
    }
    std::vector<RunEnd> ends;
    std::vector<FolderSummary> summaries;
    int kept_from_folders = 0;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const FolderArgument& folder = folders[i];
        if (interruption_status() != 0) {
            // The interruption came after the last folder begun: the rest
            // are not begun, and the whole ends with its status.
            kept_from_folders = interruption_status();
            summaries.push_back(FolderSummary{folder.path, FolderOutcome::not_begun});
            continue;
        }
        RunEnd end = refused();
        in_lines_of(folders, folder, [&] {
            // A folder refused while its count was asked for has no work.
            if ((*counts)[i].refused || !enter_folder_argument(folder, start)) {
                return;
            }
            if (several && previews(start.mode)) {
                print_folder_heading(stdout, folder.path);
            }
            Context context = in_folder(start, folder);
            if ((*counts)[i].reading) {
                context.reading = *(*counts)[i].reading;
            }
            end = work_in_folder(context, (*counts)[i].count);
        });
        ends.push_back(end);
        summaries.push_back(FolderSummary{folder.path, folder_outcome(end)});
    }
    if (several) {
        report_folders_closing(stderr, summaries,
                               previews(start.mode) ? FoldersWork::preview : FoldersWork::run);
    }
    return folders_end(ends, kept_from_folders);
}
