// ren: puts a folder of test cases into the judge's numbered layout.
//
// Reads the test count N from standard input, reads the folder once, and
// decides: when the folder holds work for the count, writes ".info" (N, then
// "1000") and renames sample.in/sample.out to .1.in/.1.out and testK.in/
// testK.out to .K.in/.K.out for K = 2..N, one "ren" command per file that
// does not have its new name yet.
//
// Options: -n (--dry-run) prints what the run would do and changes nothing;
// -v (--verbose) prints each file's outcome; -u (--undo) takes a run back,
// every numbered file to its old name, reading no count; a folder given as
// the one other argument is worked in as if the program had been started
// there. --help and --version (and /? on Windows) answer, and anything else
// is refused, before anything is read or touched.
//
// Exit status, decided by exit_status alone: 0 every file has its new name
// (after an undo, its old one), or an answer was written; 1 the run went
// through but at least one file was not renamed; 2 nothing was changed (an
// argument, no usable count, a folder that cannot be read, holds nothing for
// the count or cannot be worked in by the interpreter, ".info" could not be
// written, or an output could not be written); 128 + the signal's number
// (130 for Ctrl-C) when interrupted.

#include "arguments.hpp"
#include "count.hpp"
#include "info_file.hpp"
#include "listing.hpp"
#include "plan.hpp"
#include "platform/files.hpp"
#include "platform/interpreter.hpp"
#include "platform/process.hpp"
#include "renames.hpp"
#include "report.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

#ifdef _WIN32
constexpr bool windows_conventions = true;
#else
constexpr bool windows_conventions = false;
#endif

// Reports go through one buffer on standard error, so a run with many
// failures does not pay a write for every line. It is written out when full,
// at exit, and before each command that goes to an external interpreter.
// The program uses C streams only: C++ streams would cost every run their
// start-up, which is a good part of a small run.
void buffer_reports()
{
    static char buffer[1 << 16];
    std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer);
}

// True when standard output was closed when the program started.
bool output_closed = false;

// Writes out what was printed on standard output; where that fails for
// any reason but a reader that has gone, or there was no standard output,
// says so. Returns true when it was written.
bool finish_output(Output what)
{
    if (output_closed) {
        report_unwritten(stderr, what, EBADF);
        return false;
    }
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) {
        return true;
    }
    const int error = errno;
    if (!reader_has_gone(error)) {
        report_unwritten(stderr, what, error);
    }
    return false;
}

// The end of a start that stopped before anything changed, or that answered
// where an answer was written.
RunEnd refused() { return RunEnd{Ending::refused}; }
RunEnd answered(bool written) { return written ? RunEnd{Ending::answered} : refused(); }

// Answers --help and --version, or refuses the arguments.
RunEnd answer_arguments(const Arguments& arguments, const std::string& program)
{
    switch (arguments.request) {
    case Request::help:
        std::fputs(usage_text(program, windows_conventions).c_str(), stdout);
        return answered(finish_output(Output::help));
    case Request::version:
        std::fputs(version_text(REN_VERSION).c_str(), stdout);
        return answered(finish_output(Output::version));
    case Request::refused:
        report(stderr, {why_refused(arguments, program)});
        std::fprintf(stderr, "%s\n", try_help(program).c_str());
        return refused();
    case Request::rename:
        break;
    }
    return answered(true);
}

// How the current folder is typed from where the program was started, as
// the start of a path within it: empty where it was started there, or the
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

// Says why plan changes nothing; where the folder holds nothing of the run,
// names the subfolders that do, as typed from where the program was started
// (typed: the current folder's prefix), as the folders to give program with
// option.
void report_plan_refused(const Plan& plan, const Interpreter& interpreter,
                         const std::string& program, const std::string& typed = {},
                         std::string_view option = {})
{
    std::vector<std::string> subfolders;
    if (plan.decision == Decision::no_test_files) {
        subfolders = subfolders_with_run_names(interpreter);
        for (std::string& subfolder : subfolders) {
            subfolder.insert(0, typed);
        }
    }
    report_refusal(stderr, plan, subfolders, program, option, alone_on_console());
}

// Reads the current folder for a run in direction (with types: the new
// names that are no regular file noted), once where its pairs are whole,
// again where another program may have been renaming as it was read; where
// it cannot be read to its end, says so.
std::optional<FolderListing> read_folder(const Interpreter& interpreter,
                                         Direction direction = Direction::forward,
                                         bool zeros = false, bool types = false)
{
    FolderListing listing = read_settled_listing(interpreter, direction, zeros, types);
    if (listing.error != 0) {
        report_unreadable_folder(stderr, listing.error);
        return std::nullopt;
    }
    return listing;
}

// The plan for the count read once from standard input (a pipe, a file), the
// folder read after it; none where the count or the folder cannot be read.
std::optional<Plan> plan_for_count_read(const Interpreter& interpreter, bool zeros)
{
    const CountReading reading = read_count(stdin);
    if (!reading.count) {
        report_nothing_changed(stderr, reading.problem);
        return std::nullopt;
    }
    std::optional<FolderListing> listing = read_folder(interpreter, Direction::forward, zeros);
    if (!listing) {
        return std::nullopt;
    }
    return plan_run(*reading.count, std::move(*listing), interpreter.limits);
}

// True where a count typed at a terminal is asked for again: its own pair
// has none of its names here.
bool is_asked_again(const Plan& plan)
{
    return plan.decision == Decision::count_past_last_pair ||
           plan.decision == Decision::no_test_files;
}

// True where a plan made for any count refuses the folder whatever the
// count: it holds nothing of any run, or a file of it under more than one
// old name.
bool refused_whatever_the_count(const Plan& any)
{
    return any.decision == Decision::no_test_files || any.decision == Decision::ambiguous_names;
}

// The plan for the count the folder offers (--auto): pairs 1 to K whole, and
// no name of the run above K. A folder with nothing of any run, or no
// count to offer, is refused with its line: none then.
std::optional<Plan> plan_for_offered_count(const Interpreter& interpreter,
                                           const std::string& program, const std::string& typed,
                                           bool zeros)
{
    std::optional<FolderListing> listing = read_folder(interpreter, Direction::forward, zeros);
    if (!listing) {
        return std::nullopt;
    }
    Plan any = plan_for_any_count(std::move(*listing), interpreter.limits);
    if (refused_whatever_the_count(any)) {
        report_plan_refused(any, interpreter, program, typed, "--auto");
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

// What came of asking a person for a folder's count: the plan, or none
// where the folder was refused or the input ended.
struct Asked {
    std::optional<Plan> plan;
    bool input_ended = false; // nothing more can be asked for
};

// The plan for a count that a person types at a terminal. The folder is read
// first, so that a folder with nothing of any run is refused without asking,
// and the prompt offers a count where one covers the whole folder, or says
// why none does. A count that cannot be used is said on one line and asked
// for again; the end of the input ends the run. The folder is read again for
// each count typed: a person may have taken a while. None where the run ends
// here, its line said.
Asked plan_for_typed_count(const Interpreter& interpreter, const std::string& program,
                           const std::string& typed, bool zeros)
{
    std::optional<FolderListing> first = read_folder(interpreter, Direction::forward, zeros);
    if (!first) {
        return {};
    }
    const Plan any = plan_for_any_count(std::move(*first), interpreter.limits);
    if (refused_whatever_the_count(any)) {
        report_plan_refused(any, interpreter, program, typed);
        return {};
    }
    const Offer offer = offer_for(any.listing);
    if (offer.count == 0) {
        report_no_offer(stderr, offer, any.listing);
    }
    for (;;) {
        prompt_for_count(stderr, offer.count);
        const CountReading reading = read_typed_count(stdin, offer.count);
        if (reading.ended_mid_line) {
            // The input ended on the prompt's own line (Ctrl-D, Ctrl-Z): what
            // follows starts on a line of its own.
            std::fputc('\n', stderr);
            std::fflush(stderr);
        }
        if (!reading.count) {
            if (reading.input_ended) {
                report_nothing_changed(stderr, reading.problem);
                return Asked{std::nullopt, true};
            }
            report(stderr, {reading.problem});
            continue;
        }
        std::optional<FolderListing> listing = read_folder(interpreter, Direction::forward, zeros);
        if (!listing) {
            return {};
        }
        Plan plan = plan_run(*reading.count, std::move(*listing), interpreter.limits);
        if (!is_asked_again(plan) || reading.input_ended) {
            return Asked{std::move(plan), reading.input_ended};
        }
        report_count_not_usable(stderr, plan);
    }
}

// Runs the plan's commands, the reports and the closing lines as the
// arguments ask; returns the tally.
Tally run_commands(const Plan& plan, const Interpreter& interpreter, const Arguments& arguments,
                   const std::string& program)
{
    const Tally tally = run_renames(
        plan, interpreter,
        RunStreams{stderr, arguments.verbose ? stdout : nullptr,
                   errors_are_terminal() ? stderr : nullptr},
        [] { return interruption_status() != 0; }, arguments.zeros);
    std::fflush(stdout);
    if (tally.interrupted) {
        report_interrupted(stderr, tally, program, plan.direction);
        std::fflush(stderr);
    } else {
        report_closing(stderr, plan, tally);
    }
    return tally;
}

// The preview writes a line a file: standard output writes in large
// pieces. Set before anything is written to it.
void buffer_preview()
{
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
}

// Writes the preview of plan to standard output; returns how it ended.
RunEnd preview(const Plan& plan, const std::optional<InfoRemoval>& removal = std::nullopt)
{
    const bool info_kept = plan.direction == Direction::forward && info_file_holds(plan.count);
    const Tally expected = print_preview(stdout, plan, info_kept);
    bool info_changed = plan.direction == Direction::forward && !info_kept;
    if (removal) {
        print_info_removal(stdout, *removal, expected.not_renamed != 0);
        info_changed = removal->step == InfoRemoval::Step::removed && expected.not_renamed == 0;
    }
    if (!finish_output(Output::preview)) {
        return refused();
    }
    RunEnd end = run_end(plan, expected, 0, info_changed);
    if (removal && removal->step == InfoRemoval::Step::unreadable && expected.not_renamed == 0) {
        // The undo would leave ".info" it cannot read, and say so by its status.
        end.not_renamed += 1;
    }
    return end;
}

// The undo: every new name of the folder back to its old name, by the run's
// own model, then ".info" removed where it holds what a run writes and every
// file has its old name back. No count is read.
RunEnd run_undo(const Arguments& arguments, const Interpreter& interpreter,
                const std::string& program, const std::string& typed)
{
    std::optional<FolderListing> listing = read_folder(interpreter, Direction::back);
    if (!listing) {
        return refused();
    }
    const Plan plan = plan_undo(std::move(*listing), interpreter.limits);
    if (arguments.zeros) {
        report_undo_gives_plain_names(stderr);
    }
    if (plan.decision != Decision::rename) {
        report_plan_refused(plan, interpreter, program, typed, "--undo");
        return run_end(plan, start_tally(plan));
    }
    if (arguments.dry_run) {
        return preview(plan, remove_run_info_file(true));
    }
    catch_interruptions();
    const Tally tally = run_commands(plan, interpreter, arguments, program);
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

// The check (--check): reads the folder and its ".info", changes nothing,
// and says whether the folder is ready for the judge: ".info" holds a count
// K then 1000, every file of pairs 1 to K is a regular file under its new
// name, and no name of a run is under an old name, above K, or only like
// one. It ends ready or not ready; a folder with nothing of any run, or a
// file under two old names, is refused, as a run refuses it, and so is a
// ready line that cannot be written.
RunEnd run_check(const Arguments& arguments, const Interpreter& interpreter,
                 const std::string& program, const std::string& typed)
{
    std::optional<FolderListing> listing =
        read_folder(interpreter, Direction::forward, arguments.zeros, true);
    if (!listing) {
        return refused();
    }
    const InfoReading info = read_info_file();
    Plan any = plan_for_any_count(std::move(*listing), interpreter.limits);
    if (any.decision == Decision::no_test_files) {
        report_plan_refused(any, interpreter, program, typed, "--check");
        return refused();
    }
    if (any.decision == Decision::ambiguous_names) {
        // A file under two old names is no folder ready for the judge.
        report_plan_refused(any, interpreter, program, typed);
        return refused();
    }
    const Readiness readiness = check_readiness(any.listing, info.kind == InfoReading::Kind::count
                                                                 ? std::optional<int>(info.count)
                                                                 : std::nullopt);
    if (!readiness.ready()) {
        report_not_ready(stderr, info, readiness);
        return RunEnd{Ending::not_ready};
    }
    print_ready(stdout, info.count);
    return finish_output(Output::check) ? RunEnd{Ending::ready} : refused();
}

// The plan for the current folder's count: given (read before, for one of
// several folders), the one the folder offers (--auto), typed at a
// terminal, or read once from standard input. None where the folder is
// refused, its line said.
std::optional<Plan> plan_for_folder(const Arguments& arguments, const Interpreter& interpreter,
                                    const std::string& program, const std::string& typed,
                                    std::optional<int> given)
{
    if (given) {
        std::optional<FolderListing> listing =
            read_folder(interpreter, Direction::forward, arguments.zeros);
        if (!listing) {
            return std::nullopt;
        }
        return plan_run(*given, std::move(*listing), interpreter.limits);
    }
    if (arguments.auto_count) {
        return plan_for_offered_count(interpreter, program, typed, arguments.zeros);
    }
    // Only where a person types: scripts and pipes see no prompt.
    return input_is_terminal()
               ? plan_for_typed_count(interpreter, program, typed, arguments.zeros).plan
               : plan_for_count_read(interpreter, arguments.zeros);
}

// The run in the current folder, as a start in it; typed is how the folder
// is typed from where the program was started (empty: there), and given
// its count where that was read before. Returns how it ended.
RunEnd run_in_folder(const Arguments& arguments, const std::string& program,
                     const std::string& typed, std::optional<int> given = std::nullopt)
{
    const Interpreter interpreter = platform_interpreter();
    if (arguments.undo) {
        return run_undo(arguments, interpreter, program, typed);
    }
    if (arguments.check) {
        return run_check(arguments, interpreter, program, typed);
    }
    std::optional<Plan> planned = plan_for_folder(arguments, interpreter, program, typed, given);
    if (!planned) {
        return refused();
    }
    const Plan& plan = *planned;
    const int count = plan.count;
    if (plan.decision == Decision::all_renamed_already) {
        report_all_renamed_already(stderr, plan, info_file_count());
    } else if (plan.decision != Decision::rename) {
        report_plan_refused(plan, interpreter, program, typed);
    }
    if (plan.decision != Decision::rename) {
        return run_end(plan, start_tally(plan));
    }
    if (arguments.dry_run) {
        // Whatever would keep the run from putting ".info" in place stops
        // the preview too, with the same line.
        const InfoProblem info_problem = check_info_file(count);
        if (info_problem.step != InfoProblem::Step::none) {
            report_info_problem(stderr, info_problem);
            return refused();
        }
        return preview(plan);
    }

    // From here on an interruption lets the command in hand end, starts no
    // other, and ends the run with every report written out.
    catch_interruptions();
    const InfoProblem info_problem = write_info_file(count);
    if (info_problem.step != InfoProblem::Step::none) {
        report_info_problem(stderr, info_problem);
        return refused();
    }

    const Tally tally = run_commands(plan, interpreter, arguments, program);
    return run_end(plan, tally, interruption_status(), !info_problem.left_as_is);
}

// The option that has the run read no count, as the lines name it; empty
// where the count is read.
std::string_view countless_option(const Arguments& arguments)
{
    return arguments.undo         ? "--undo"
           : arguments.check      ? "--check"
           : arguments.auto_count ? "--auto"
                                  : "";
}

// Enters a folder argument, from where the program was started; where it is
// no folder to work in, says so. True once it is the current folder.
bool enter_folder_argument(const FolderArgument& folder, const Arguments& arguments,
                           const std::string& program)
{
    const int error = enter_folder(folder.path.c_str(), folder.index);
    if (error != 0) {
        report_nothing_changed(stderr, why_not_a_folder(folder.path, describe_file_error(error),
                                                        program, countless_option(arguments)));
    }
    return error == 0;
}

// The counts of several folders, where they are read rather than offered:
// typed at a terminal, each folder asked in turn, or read from standard
// input, one a folder in their order. All are read before any folder is
// changed. None where the run ends here (a count that cannot be used, the
// end of the input), its line said; a folder refused while it was asked
// for has no count.
std::optional<std::vector<std::optional<int>>> counts_of_folders(const Arguments& arguments,
                                                                 const std::string& program)
{
    const std::vector<FolderArgument>& folders = arguments.folders;
    std::vector<std::optional<int>> counts(folders.size());
    if (!input_is_terminal()) {
        const std::vector<CountReading> readings = read_counts(stdin, folders.size());
        if (readings.size() < folders.size() || !readings.back().count) {
            with_folder_in_lines(folders[readings.size() - 1].path, [&] {
                report(stderr, {readings.back().problem, "; no folder was changed"});
            });
            return std::nullopt;
        }
        for (std::size_t i = 0; i < folders.size(); ++i) {
            counts[i] = readings[i].count;
        }
        return counts;
    }
    for (std::size_t i = 0; i < folders.size(); ++i) {
        // A folder that cannot be entered now is named as its own.
        bool go_on = true;
        with_folder_in_lines(folders[i].path, [&] {
            if (!enter_folder_argument(folders[i], arguments, program)) {
                go_on = false;
                return;
            }
            const Asked asked =
                plan_for_typed_count(platform_interpreter(), program,
                                     typed_folder_prefix(folders[i].path), arguments.zeros);
            if (asked.plan) {
                counts[i] = asked.plan->count;
            } else if (asked.input_ended) {
                go_on = false;
            }
        });
        if (!go_on) {
            return std::nullopt;
        }
    }
    return counts;
}

// Several folders, each worked in, in the order given, as a start in it
// would: every argument is checked to be a folder, and every count read,
// before any folder is changed; a folder refused or failing does not stop
// the others. Every line names its folder, and one closing line counts the
// folders. Returns how the whole ended.
RunEnd run_in_folders(const Arguments& arguments, const std::string& program)
{
    const std::vector<FolderArgument>& folders = arguments.folders;
    for (const FolderArgument& folder : folders) {
        if (!enter_folder_argument(folder, arguments, program)) {
            return refused();
        }
    }
    std::vector<std::optional<int>> counts(folders.size());
    const bool counts_read = !arguments.undo && !arguments.auto_count && !arguments.check;
    if (counts_read) {
        std::optional<std::vector<std::optional<int>>> read = counts_of_folders(arguments, program);
        if (!read) {
            return refused();
        }
        counts = std::move(*read);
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
        const bool asked = counts_read && input_is_terminal();
        RunEnd end = refused();
        with_folder_in_lines(folder.path, [&] {
            if (enter_folder_argument(folder, arguments, program) && (!asked || counts[i])) {
                if (arguments.dry_run) {
                    print_folder_heading(stdout, folder.path);
                }
                end =
                    run_in_folder(arguments, program, typed_folder_prefix(folder.path), counts[i]);
            }
        });
        ends.push_back(end);
        summaries.push_back(FolderSummary{folder.path, folder_outcome(end)});
    }
    report_folders_closing(stderr, summaries,
                           arguments.dry_run ? FoldersWork::preview : FoldersWork::run);
    return folders_end(ends, kept_from_folders);
}

// The whole run; returns how it ended.
RunEnd run(int argc, char** argv)
{
    const Arguments arguments = read_arguments(argc, argv, windows_conventions);
    const std::string program = program_as_typed();
    if (arguments.request != Request::rename) {
        return answer_arguments(arguments, program);
    }
    if (arguments.dry_run) {
        buffer_preview();
    }
    if (arguments.folders.size() > 1) {
        return run_in_folders(arguments, program);
    }
    if (!arguments.folders.empty()) {
        // Everything from here on, the interpreter too, works in that folder
        // as if the program had been started there.
        if (!enter_folder_argument(arguments.folders[0], arguments, program)) {
            return refused();
        }
        return run_in_folder(arguments, program, typed_folder_prefix(arguments.folders[0].path));
    }
    return run_in_folder(arguments, program, {});
}

} // namespace

int main(int argc, char** argv)
{
    output_closed = protect_standard_streams();
    buffer_reports();
    const int status = exit_status(run(argc, argv));
    std::fflush(stderr);
    keep_console_open_to_be_read(anything_reported());
    return status;
}
