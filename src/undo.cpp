// The undo in one folder, and its preview.

#include "undo.hpp"

#include "platform/files.hpp"
#include "platform/process.hpp"

#include <cstdio>
#include <utility>

namespace {

// Every file of plan has its old name, but a run's ".info" is still there:
// an undo stopped before its last step. Removing it finishes that undo; the
// preview says it would.
RunEnd finish_undo(const Context& context, const Plan& plan)
{
    if (context.mode == Mode::undo_preview) {
        print_info_removal(stdout, InfoRemoval{InfoRemoval::Step::removed}, false);
        return finish_output(Output::preview, context.output_closed)
                   ? run_end(plan, start_tally(plan), 0, true)
                   : refused();
    }
    const InfoRemoval removal = remove_run_info_file();
    report_info_removal(stderr, removal);
    if (removal.step == InfoRemoval::Step::removed) {
        report_undo_finished(stderr);
    }
    RunEnd end = run_end(plan, start_tally(plan), 0, removal.step == InfoRemoval::Step::removed);
    if (removal.step == InfoRemoval::Step::failed ||
        removal.step == InfoRemoval::Step::unreadable) {
        // Not all of the undo was done: the status says so.
        end.decision = Decision::rename;
        end.not_renamed = 1;
    }
    return end;
}

} // namespace

RunEnd run_undo(const Context& context, const Interpreter& interpreter)
{
    std::optional<FolderListing> listing = read_folder(interpreter, context.reading);
    if (!listing) {
        return refused();
    }
    const Plan plan = plan_undo(std::move(*listing), interpreter.limits);
    // Said only where a file is to get its old name back.
    if (plan.decision == Decision::rename && context.arguments.zeros) {
        report_undo_gives_plain_names(stderr);
    }
    if (plan.decision == Decision::rename && context.arguments.from != Layout::plain) {
        report_undo_gives_plain_names(stderr, context.arguments.from);
    }
    if (plan.decision == Decision::all_renamed_already &&
        remove_run_info_file(true).step == InfoRemoval::Step::removed) {
        return finish_undo(context, plan);
    }
    if (plan.decision != Decision::rename) {
        report_plan_refused(context, plan, interpreter);
        return run_end(plan, start_tally(plan));
    }
    if (context.mode == Mode::undo_preview) {
        return preview(context, plan, remove_run_info_file(true));
    }
    catch_interruptions();
    const Tally tally = run_commands(context, plan, interpreter);
    RunEnd end = run_end(plan, tally, interruption_status());
    if (tally.interrupted) {
        return end;
    }
    if (interruption_status() != 0) {
        // Interrupted after the last rename: no further step starts, and
        // ".info" stays for the next undo to remove.
        Tally stopped = tally;
        stopped.interrupted = true;
        report_interrupted(stderr, stopped, context.program, plan.direction,
                           options_of(plan.listing.reading));
        return run_end(plan, stopped, interruption_status());
    }
    if (tally.not_renamed != 0) {
        if (check_replaceable(info_name).exists) {
            report_info_kept(stderr);
        }
        return end;
    }
    const InfoRemoval removal = remove_run_info_file();
    report_info_removal(stderr, removal);
    end.changed = end.changed || removal.step == InfoRemoval::Step::removed;
    if (removal.step == InfoRemoval::Step::failed ||
        removal.step == InfoRemoval::Step::unreadable) {
        // Not all of the undo was done: the status says so.
        end.not_renamed += 1;
    }
    return end;
}
