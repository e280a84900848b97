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
    std::optional<FolderListing> listing =
        read_folder(interpreter, Direction::forward, context.arguments.zeros);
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
    std::optional<FolderListing> listing =
        read_folder(interpreter, Direction::forward, context.arguments.zeros);
    if (!listing) {
        return std::nullopt;
    }
    Plan any = plan_for_any_count(std::move(*listing), interpreter.limits);
    if (refused_whatever_the_count(any)) {
        report_plan_refused(context, any, interpreter);
        return std::nullopt;
    }
    const Offer offer = offer_for(any.listing);
    if (offer.count == 0) {
        report_no_offer_taken(stderr, offer, any.listing);
        return std::nullopt;
    }
    // The same reading serves the run.
    return plan_run(offer.count, std::move(any.listing), interpreter.limits);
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
        report_all_renamed_already(stderr, plan, info_file_count());
    } else if (plan.decision != Decision::rename) {
        report_plan_refused(context, plan, interpreter);
    }
    if (plan.decision != Decision::rename) {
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
