// The check of one folder.

#include "check.hpp"

#include <cstdio>
#include <utility>

RunEnd run_check(const Context& context, const Interpreter& interpreter)
{
    std::optional<FolderListing> listing = read_folder(interpreter, context.reading);
    if (!listing) {
        return refused();
    }
    const InfoReading info = read_info_file();
    Plan any = plan_for_any_count(std::move(*listing), interpreter.limits);
    if (refused_whatever_the_count(any)) {
        // A file under two old names is no folder ready for the judge.
        report_plan_refused(context, any, interpreter);
        return refused();
    }
    const Readiness readiness = check_readiness(any.listing, info.kind == InfoReading::Kind::count
                                                                 ? std::optional<int>(info.count)
                                                                 : std::nullopt);
    // Old names of another layout left there are test files the judge
    // would not see.
    const std::vector<OtherLayout> others =
        other_layouts_only(other_layouts_beside(interpreter, any.listing), any.listing);
    if (!readiness.ready() || !others.empty()) {
        if (!readiness.ready()) {
            report_not_ready(stderr, info, readiness);
        }
        if (!others.empty()) {
            report_not_ready_beside(stderr, others);
        }
        return RunEnd{Ending::not_ready};
    }
    print_ready(stdout, info.count);
    return finish_output(Output::check, context.output_closed) ? RunEnd{Ending::ready} : refused();
}
