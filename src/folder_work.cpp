// What the work in a folder shares, whatever the mode.

#include "folder_work.hpp"

#include "platform/files.hpp"
#include "platform/process.hpp"
#include "renames.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>
#include <vector>

// Settles what a folder is worked on with and carries the steps that several modes share. The mode
// is derived from the arguments first, and the reading (direction, zeros, layout) and the option
// named in messages both follow from it. Folder listings then lead to a plan, which is refused
// with hints, carried out or previewed. Hints come from reading the same folder again under other
// layouts, or from looking into its subfolders. What a mode prints on stdout counts only once
// finish_output has flushed it; refusals go to stderr.
Mode mode_of(const Arguments& arguments)
{
    // The check is tested first, so it wins over undo, and dry_run makes no difference to it.
    if (arguments.check) {
        return Mode::check;
    }
    if (arguments.undo) {
        return arguments.dry_run ? Mode::undo_preview : Mode::undo;
    }
    return arguments.dry_run ? Mode::preview : Mode::run;
}

namespace {

// The mode is asked before auto_count, so an undo with auto_count set still gives "--undo". The
// views returned point at string literals and stay valid however long they are kept.
std::string_view countless_option_of(const Arguments& arguments, Mode mode)
{
    switch (mode) {
    case Mode::undo:
    case Mode::undo_preview:
        return "--undo";
    case Mode::check:
        return "--check";
    case Mode::run:
    case Mode::preview:
        break;
    }
    return arguments.auto_count ? "--auto" : "";
}

} // namespace

Context context_of(const Arguments& arguments, std::string program, bool output_closed)
{
    const Mode mode = mode_of(arguments);
    return Context{arguments,
                   mode,
                   std::move(program),
                   {},
                   countless_option_of(arguments, mode),
                   output_closed,
                   reading_of(arguments, mode)};
}

// A preview must read the folder just as the run it stands for, so both undo modes share one
// reading. With undo and zeros both set, the zeros value passed on is still false, while the
// layout given holds in either direction.
Reading reading_of(const Arguments& arguments, Mode mode)
{
    const bool undoes = mode == Mode::undo || mode == Mode::undo_preview;
    // The undo gives plain names back: it takes no leading zeros.
    return undoes ? Reading{Direction::back, false, true, arguments.from}
                  : Reading{Direction::forward, arguments.zeros, true, arguments.from};
}

bool finish_output(Output what, bool output_closed)
{
    // Nothing is written to a closed output, so no call has set errno; EBADF is supplied as the
    // reason instead.
    if (output_closed) {
        report_unwritten(stderr, what, EBADF);
        return false;
    }
    // Both tests are needed: the flush covers what is still buffered, and ferror remembers a write
    // that failed earlier, even if this flush succeeds.
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) {
        return true;
    }
    // Copied at once, since the calls that follow may change errno.
    const int error = errno;
    // A reader that has gone gets no message, but the result is still false, so a caller such as
    // preview ends as refused.
    if (!reader_has_gone(error)) {
        report_unwritten(stderr, what, error);
    }
    return false;
}

// An empty result means the error has already been reported, so the caller only has to end, as
// run_check does.
std::optional<FolderListing> read_folder(const Interpreter& interpreter, const Reading& reading)
{
    FolderListing listing = read_settled_listing(interpreter, reading);
    if (listing.error != 0) {
        report_unreadable_folder(stderr, listing.error);
        return std::nullopt;
    }
    return listing;
}

std::vector<OtherLayout> other_layouts_here(const Interpreter& interpreter, const Reading& asked)
{
    std::vector<OtherLayout> found;
    for (const Reading& reading : other_readings(asked)) {
        const FolderListing listing = read_settled_listing(interpreter, reading);
        // A reading that fails is passed over without a message, and the remaining ones are still
        // tried.
        if (listing.error != 0) {
            continue;
        }
        if (std::optional<OtherLayout> other = other_layout_in(listing, asked)) {
            found.push_back(std::move(*other));
        }
    }
    return found;
}

std::vector<OtherLayout> other_layouts_beside(const Interpreter& interpreter,
                                              const FolderListing& listing)
{
    // Reading the folder again for each other layout is worth it only if the first listing gave a
    // sign: another spelling seen, or a near miss that taking leading zeros would accept.
    const bool padded = std::any_of(listing.near_misses.begin(), listing.near_misses.end(),
                                    [](const auto& near) { return near.second.zeros_take_it; });
    if (!listing.other_spellings_seen && !padded) {
        return {};
    }
    return other_layouts_here(interpreter, listing.reading);
}

// Compares layouts alone, so an entry that differs from the listing's reading only in its zeros is
// dropped too. The order of those kept does not change.
std::vector<OtherLayout> other_layouts_only(std::vector<OtherLayout> others,
                                            const FolderListing& listing)
{
    others.erase(std::remove_if(others.begin(), others.end(),
                                [&listing](const OtherLayout& other) {
                                    return other.reading.layout == listing.reading.layout;
                                }),
                 others.end());
    return others;
}

bool refused_whatever_the_count(const Plan& any)
{
    return any.decision == Decision::no_test_files || any.decision == Decision::ambiguous_names;
}

namespace {

// The current folder's subfolders, as typed, whose old names are spelt in
// another layout than the context's, by layout, but those in named (the
// ones found in the context's own).
std::vector<SubfoldersOfLayout> subfolders_of_other_layouts(const Interpreter& interpreter,
                                                            const Context& context,
                                                            const std::vector<std::string>& named)
{
    std::vector<Layout> layouts{Layout::plain};
    for (const LayoutRow* row = layouts_begin(); row != layouts_end(); ++row) {
        layouts.push_back(row->layout);
    }
    // Starts with the subfolders already named and grows with each find, so a subfolder holding
    // old names in two layouts is listed once, under the layout tried first.
    std::vector<std::string> taken = named;
    std::vector<SubfoldersOfLayout> found;
    for (const Layout layout : layouts) {
        if (layout == context.reading.layout) {
            continue;
        }
        SubfoldersOfLayout group{layout, {}};
        for (std::string& subfolder :
             subfolders_with_run_names(interpreter, layout, NamesSought::old_names)) {
            // The prefix goes on before the search, because the names in taken already carry it.
            subfolder.insert(0, context.typed);
            if (std::find(taken.begin(), taken.end(), subfolder) == taken.end()) {
                taken.push_back(subfolder);
                group.subfolders.push_back(std::move(subfolder));
            }
        }
        if (!group.subfolders.empty()) {
            found.push_back(std::move(group));
        }
    }
    return found;
}

} // namespace

// Only two decisions lead to further reading for hints; for any other, such as ambiguous names,
// the three lists go to report_refusal empty.
void report_plan_refused(const Context& context, const Plan& plan, const Interpreter& interpreter)
{
    std::vector<std::string> subfolders;
    std::vector<SubfoldersOfLayout> elsewhere;
    std::vector<OtherLayout> others;
    if (plan.decision == Decision::no_test_files) {
        // The near-miss line names the padded names --zeros takes already.
        others = other_layouts_only(other_layouts_here(interpreter, context.reading), plan.listing);
        // A folder dropped onto the program is offered its layout, whatever
        // it is; a call suggested reads the layout given.
        const bool dropped = alone_on_console() && context.countless_option.empty();
        // An undo has something to do only where new names are.
        subfolders = subfolders_with_run_names(
            interpreter, dropped ? std::nullopt : std::optional<Layout>(context.reading.layout),
            context.reading.direction == Direction::back ? NamesSought::new_names
                                                         : NamesSought::any);
        // This has to come before the search in other layouts, which compares its own prefixed
        // names with these.
        for (std::string& subfolder : subfolders) {
            subfolder.insert(0, context.typed);
        }
        // Going forward, subfolders whose old names are spelt in another
        // layout are named with the call that gives it.
        if (!dropped && context.reading.direction == Direction::forward) {
            elsewhere = subfolders_of_other_layouts(interpreter, context, subfolders);
        }
    } else if (plan.decision == Decision::count_past_last_pair) {
        // The pairs the count goes past may be there in another layout.
        others = other_layouts_only(other_layouts_beside(interpreter, plan.listing), plan.listing);
    }
    report_refusal(stderr, plan, subfolders, context.program, context.countless_option,
                   alone_on_console(), others, elsewhere);
}

Tally run_commands(const Context& context, const Plan& plan, const Interpreter& interpreter)
{
    // The null streams switch output off: outcomes go to stdout only when verbose, and the third
    // stream is set only where errors go to a terminal. The lambda lets the renaming ask whether
    // an interruption has arrived.
    const Tally tally = run_renames(plan, interpreter,
                                    RunStreams{stderr, context.arguments.verbose ? stdout : nullptr,
                                               errors_are_terminal() ? stderr : nullptr},
                                    [] { return interruption_status() != 0; });
    // Flushed so that the outcome lines come out ahead of the closing words on stderr.
    std::fflush(stdout);
    if (tally.interrupted) {
        report_interrupted(stderr, tally, context.program, plan.direction,
                           options_of(plan.listing.reading));
        std::fflush(stderr);
    } else {
        report_closing(stderr, plan, tally);
    }
    return tally;
}

RunEnd preview(const Context& context, const Plan& plan, const std::optional<InfoRemoval>& removal)
{
    const bool info_kept = plan.direction == Direction::forward && info_file_holds(plan.count);
    const Tally expected = print_preview(stdout, plan, info_kept);
    bool info_changed = plan.direction == Direction::forward && !info_kept;
    if (removal) {
        print_info_removal(stdout, *removal, expected.not_renamed != 0);
        // With a removal at hand, ".info" counts as changed only if every file would get its old
        // name back: one file not renamed makes this false.
        info_changed = removal->step == InfoRemoval::Step::removed && expected.not_renamed == 0;
    }
    // The output is settled before the end is worked out, so a preview that could not be written
    // ends as refused, whatever the tally says.
    if (!finish_output(Output::preview, context.output_closed)) {
        return refused();
    }
    RunEnd end = run_end(plan, expected, 0, info_changed);
    if (removal && removal->step == InfoRemoval::Step::unreadable && expected.not_renamed == 0) {
        // The undo would leave ".info" it cannot read, and say so by its status.
        end.not_renamed += 1;
    }
    return end;
}
