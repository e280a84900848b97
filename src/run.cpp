// The run in one folder, and its preview.

#include "run.hpp"

#include "platform/process.hpp"

#include <cstdio>
#include <utility>

namespace {

// The plan for count, the folder read now; none where it cannot be read.
std::optional<Plan> plan_for_count(const Context& context, const Interpreter& interpreter,
                                   int count)
{
    std::optional<FolderListing> listing = read_folder(interpreter, context.reading);
    if (!listing) {
        return std::nullopt;
    }
    return plan_run(count, std::move(*listing), interpreter.limits);
}

// The plan for the count the folder offers (--auto): pairs 1 to K whole, and
// no name of the run above K. A folder with nothing of any run, or no
// count to offer, is refused with its line: none then.
std::optional<Plan> plan_for_offered_count(const Context& context, const Interpreter& interpreter)
{
    std::optional<FolderListing> listing = read_folder(interpreter, context.reading);
    if (!listing) {
        return std::nullopt;
    }
    Plan any = plan_for_any_count(std::move(*listing), interpreter.limits);
    if (refused_whatever_the_count(any)) {
        report_plan_refused(context, any, interpreter);
        return std::nullopt;
    }
    const Offer offer = offer_for(any.listing);
    // Old names of another layout beside the pairs offered are pairs the
    // offer would pass over: the layout is not guessed, and the line names
    // them.
    const std::vector<OtherLayout> others =
        other_layouts_only(other_layouts_beside(interpreter, any.listing), any.listing);
    if (offer.count == 0) {
        report_no_offer_taken(stderr, offer, any.listing, others);
        return std::nullopt;
    }
    if (!others.empty()) {
        report_offer_withheld(stderr, offer, others, true);
        return std::nullopt;
    }
    // The same reading serves the run.
    return plan_run(offer.count, std::move(any.listing), interpreter.limits);
}

// A folder whose every file of the run already has its new name: it is the
// judge's once ".info" holds the count, so ".info" is written (through the
// run's own safe write) where it is missing, or holds another count and no
// name of the run lies above the count given; where names lie above it,
// the count is likely wrong, and the folder is refused. A preview says what
// the run would do, and ends as it would.
RunEnd finish_renamed_folder(const Context& context, const Plan& plan)
{
    const bool preview = context.mode == Mode::preview;
    const InfoReading info = read_info_file();
    const FinishedInfo what = finished_info(
        plan, info.kind == InfoReading::Kind::absent,
        info.kind == InfoReading::Kind::count ? std::optional<int>(info.count) : std::nullopt);
    const std::optional<long long> held = info_file_count();
    if (what == FinishedInfo::written) {
        const InfoProblem problem =
            preview ? check_info_file(plan.count) : write_info_file(plan.count);
        if (problem.step != InfoProblem::Step::none) {
            report_info_problem(stderr, problem);
            return refused();
        }
    }
    report_all_renamed_already(stderr, plan, what, info.kind == InfoReading::Kind::absent, held,
                               preview);
    if (what == FinishedInfo::refused) {
        return refused();
    }
    return run_end(plan, start_tally(plan), 0, what == FinishedInfo::written);
}

} // namespace

RunEnd run_in_folder(const Context& context, const Interpreter& interpreter,
                     std::optional<int> count)
{
    std::optional<Plan> planned = count ? plan_for_count(context, interpreter, *count)
                                        : plan_for_offered_count(context, interpreter);
    if (!planned) {
        return refused();
    }
    const Plan& plan = *planned;
    if (plan.decision == Decision::all_renamed_already) {
        return finish_renamed_folder(context, plan);
    }
    if (plan.decision != Decision::rename) {
        report_plan_refused(context, plan, interpreter);
        return run_end(plan, start_tally(plan));
    }
    if (context.mode == Mode::preview) {
        // Whatever would keep the run from putting ".info" in place stops
        // the preview too, with the same line.
        const InfoProblem info_problem = check_info_file(plan.count);
        if (info_problem.step != InfoProblem::Step::none) {
            report_info_problem(stderr, info_problem);
            return refused();
        }
        return preview(context, plan);
    }

    // From here on an interruption lets the command in hand end, starts no
    // other, and ends the run with every report written out.
    catch_interruptions();
    const InfoProblem info_problem = write_info_file(plan.count);
    if (info_problem.step != InfoProblem::Step::none) {
        report_info_problem(stderr, info_problem);
        return refused();
    }

    const Tally tally = run_commands(context, plan, interpreter);
    return run_end(plan, tally, interruption_status(), !info_problem.left_as_is);
}
