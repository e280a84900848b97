// The undo in one folder, and its preview.

#include "undo.hpp"

#include "platform/files.hpp"
#include "platform/process.hpp"

#include <cstdio>
#include <utility>

RunEnd run_undo(const Context& context, const Interpreter& interpreter)
{
    std::optional<FolderListing> listing = read_folder(interpreter, Direction::back, false, true);
    if (!listing) {
        return refused();
    }
    const Plan plan = plan_undo(std::move(*listing), interpreter.limits);
    if (context.arguments.zeros) {
        report_undo_gives_plain_names(stderr);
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
