// The program's words to its user, made from the values the other modules
// hand back (kinds, numbers, error codes). Lines about the run go to
// standard error, each "ren: ", its text and a line end, and name the folder
// first where one start works in several; the preview (-n), the verbose
// lines (-v) and the ready line of a check (--check) go to standard output.
//
// Every word of the run is made here: the prompt, the refusals, each file's
// outcome, the closing and interrupted lines, the preview, the undo's (-u)
// lines on ".info" and on the plain names it gives with --zeros, the
// check's answer, the closing line over several folders, and why ".info" or
// an output could not be written. Words live elsewhere in four places, each
// saying so in its first lines: the argument reader's usage, version and
// refusals of arguments (arguments.cpp), the count reader's refusals of a
// count (count.cpp), the platform's words for an error and for a folder
// whose path cannot be had (platform/files_*.cpp, describe_file_error and
// current_folder), and, on Windows, "Press Enter to close this window."
// (platform/process_windows.cpp). The interpreter's message when it cannot
// be started is the system's.
#pragma once

#include "info_file.hpp"
#include "names.hpp"
#include "plan.hpp"
#include "platform/interpreter.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Writes one line made of the pieces given, in order, after "ren: ". In
// this line and every other one written here, a control character (of a
// folder's or a file's name) is written as '?', so that no name can drive
// the terminal.
void report(std::FILE* to, std::initializer_list<std::string_view> pieces);

// True once any line has been written by report.
bool anything_reported();

// Runs work with folder named at the start of every line about the run,
// "ren: t3: ", the verbose lines and the prompt too, where one start works
// in several folders; the lines name what they named before once work
// ends. An empty folder names none.
void with_folder_in_lines(const std::string& folder, const std::function<void()>& work);

// How the calls that lines suggest are written: with the options typed
// that change what the call does, and the folder names quoted for the
// shells of the platform.
struct SuggestedCalls {
    std::string dry_run;         // -n or --dry-run as typed; empty where not given
    bool zeros = false;          // --zeros given
    Layout from = Layout::plain; // the layout --from gave, or the plain one
    bool windows = false;        // typed in cmd or PowerShell, not a POSIX shell
};

// Writes the calls that lines suggest as calls says from now on.
void write_calls_as(const SuggestedCalls& calls);

// Asks for the count where a person types it: "Test count: ", or with a
// count to offer (above 0), "Test count [12]: "; where a folder is named in
// the lines, "Test count for t3: ". Where the count is asked for in another
// way of spelling old names (other), the prompt names its first names:
// "Test count [12] (01, 01.a, ...): ", "Test count [8] (names with leading
// zeros: test02.in ...): ", or with no offer "Test count (01, 01.a, ...): ".
void prompt_for_count(std::FILE* to, int offered, const OtherLayout* other = nullptr);

// The line for a refusal made before anything changed: reason, then
// "; nothing was changed".
void report_nothing_changed(std::FILE* to, std::string_view reason);

// The refusal of a folder that could not be read to its end (errno error).
void report_unreadable_folder(std::FILE* to, int error);

// The outputs whose failure to be written is said: --help, --version, -n,
// and the ready line of --check.
enum class Output { help, version, preview, check };

// The line for an output that could not be written (errno error).
void report_unwritten(std::FILE* to, Output output, int error);

// The line for an ".info" that could not be put in place: no file was
// renamed.
void report_info_problem(std::FILE* to, const InfoProblem& problem);

// The line for an interpreter that could not be started, from what came of
// its line: its path and the system's words.
void report_not_started(std::FILE* to, const LineResult& line);

// The line for a file of the run that was not renamed: its names and why.
// Where its old name is missing but near_miss (not null) is there, the line
// names that one. line is what came of the interpreter's line, whose values
// some failures' words use; standing, for Failure::not_a_file, what stands
// under which of its names.
void report_not_renamed(std::FILE* to, RunFile file, Direction direction, Failure failure,
                        const LineResult& line = {}, const NearMiss* near_miss = nullptr,
                        NotAFile standing = {});

// The line of the verbose run for one file's outcome, as mv -v writes its
// lines: renamed 'test2.in' -> '.2.in'.
void report_outcome(std::FILE* to, RunFile file, Direction direction, Outcome outcome);

// Writes the progress line of a run over the one on the screen (of
// shown_width characters, 0 for none), "renaming: 3200 of 10000 files",
// with no line end, and has it shown at once; returns its width.
std::size_t report_progress(std::FILE* to, std::int64_t done, std::int64_t files,
                            std::size_t shown_width);

// Takes a progress line of width characters off the screen, leaving the
// cursor where the line began.
void clear_progress_line(std::FILE* to, std::size_t width);

// The lines after the run: the files left out because they had their new
// names, the ones something else renamed meanwhile, the old names above the
// count, and the count of files not renamed.
void report_closing(std::FILE* to, const Plan& plan, const Tally& tally);

// The last line of an interrupted run: how far it got, and how to finish;
// program is the program as it is typed to start it, options those the
// call that finishes it gives (" --from polygon"; see options_of).
void report_interrupted(std::FILE* to, const Tally& tally, const std::string& program,
                        Direction direction = Direction::forward, std::string_view options = {});

// The options that have a call read a folder as reading does, as a call
// a line suggests types them: " --zeros" going forward, " --from polygon";
// empty for the plain names.
std::string options_of(const Reading& reading);

// Returns, for a plan that changes nothing, why, as a line's text; folder is
// the folder's path, named where nothing of the run was found or the
// interpreter cannot work there.
std::string why_nothing_changes(const Plan& plan, const std::string& folder);

// The line for a plan that changes nothing: why, naming the current folder
// where the reason is the folder's. Where the folder holds nothing of the
// run but subfolders of it do (each as it is typed from where program was
// started), it names the first few and how many more, and the call that
// works in them: for one, program with the count piped in; for several, or
// where option ("--auto", "--undo") was given, program with option (or
// --auto) and every one of them, with the options write_calls_as carries;
// the folders come after "--" where one starts with a dash. A folder whose
// name cannot be typed safely is left out of the call, and the line says
// how many were. Where the folder was dropped onto the program
// (dropped) and no option was given, it says to drop the subfolders
// instead. Where it holds old names spelt another way (others), it names
// them and the option that takes them; subfolders whose old names are
// spelt in another layout than the one given (elsewhere) are named with
// the call that gives their layout.
struct SubfoldersOfLayout {
    Layout layout;
    std::vector<std::string> subfolders;
};
void report_refusal(std::FILE* to, const Plan& plan,
                    const std::vector<std::string>& subfolders = {},
                    const std::string& program = "ren", std::string_view option = {},
                    bool dropped = false, const std::vector<OtherLayout>& others = {},
                    const std::vector<SubfoldersOfLayout>& elsewhere = {});

// The line of an offer withheld since the folder holds old names of
// another layout (others) beside the pairs it covers: "no count is
// offered: pairs 1 to 4 are whole, but the folder holds 05, 05.a, 06 and
// 13 more: --from polygon takes them"; with ending after it. Said on its
// own at the prompt, with "; nothing was changed" for --auto.
void report_offer_withheld(std::FILE* to, const Offer& offer,
                           const std::vector<OtherLayout>& others, bool refused);

// The names a folder holds in each other way of spelling old names, and
// the option that takes them: "the folder holds 01, 01.a, 02 and 3 more:
// --from polygon takes them", one after the other; other_layouts_text
// puts it after a line's words ("; the folder holds ..."), empty for none.
std::string other_layouts_list(const std::vector<OtherLayout>& others);
std::string other_layouts_text(const std::vector<OtherLayout>& others);

// The line for a plan whose every file has its new name, by what is done
// with ".info" (what): kept, nothing changed; written (or, for a preview,
// would be), saying what it held before (info_absent, or the count on its
// first line, info_count); refused, naming the count it holds and the names
// of the run above the count given.
void report_all_renamed_already(std::FILE* to, const Plan& plan, FinishedInfo what,
                                bool info_absent, std::optional<long long> info_count,
                                bool preview = false);

// Where a person types the count and none is offered, why: the first pair
// that is not whole, what is there in its place, and the highest pair here.
void report_no_offer(std::FILE* to, const Offer& offer, const FolderListing& listing);

// The same, as the refusal of a folder whose count was to be the one it
// offers: nothing was changed there.
void report_no_offer_taken(std::FILE* to, const Offer& offer, const FolderListing& listing,
                           const std::vector<OtherLayout>& others = {});

// The preview's line before each folder's lines, where it previews several.
void print_folder_heading(std::FILE* to, const std::string& folder);

// One folder of several, as the closing line names it.
struct FolderSummary {
    std::string name;
    FolderOutcome outcome;
};

// What a start that worked in several folders did in them, for its
// closing line's words.
enum class FoldersWork { run, preview };

// The closing line of a start that worked in several folders: how many, and
// how many of them, naming the first few of each, were done, partly done,
// ready, not ready, failed (nothing changed, though their commands ran),
// refused, interrupted or not begun; for a preview, what would be.
void report_folders_closing(std::FILE* to, const std::vector<FolderSummary>& folders,
                            FoldersWork work);

// The lines of a check that found the folder not ready for the judge: one
// for what its ".info" holds where that is not a count, then 1000, and one
// for each kind of name that is off, naming the first few.
void report_not_ready(std::FILE* to, const InfoReading& info, const Readiness& readiness);

// The answer of a check that found the folder ready by its own reading but
// holding old names of another layout (others): "not ready: the folder
// holds 05, 05.a, 06 and 13 more: --from polygon takes them".
void report_not_ready_beside(std::FILE* to, const std::vector<OtherLayout>& others);

// The answer of a check that found the folder ready for the judge.
void print_ready(std::FILE* to, int count);

// Where a person typed a count the folder does not fit, why, as the line
// before the count is asked for again.
void report_count_not_usable(std::FILE* to, const Plan& plan);

// Prints what the run of plan would do, changing nothing: the ".info" it
// would write (or, with info_kept, that it leaves the one there as it is,
// since it holds those lines already), then in the run's order each command it would hand the
// interpreter (as its exact text, one a line), each file left out, and each
// file whose rename would fail with the reason known now; last the old names
// above the count. Every line that is not a command starts with "# ".
// Returns the tally the run would have, as far as the names tell now.
Tally print_preview(std::FILE* to, const Plan& plan, bool info_kept = false);

// The preview's line for what an undo would do with ".info", where it would
// do anything; with files_fail, a file would not get its old name back, and
// ".info" would stay.
void print_info_removal(std::FILE* to, const InfoRemoval& removal, bool files_fail);

// The line for what an undo did with ".info", where there is anything to
// say: left as it is, or not removed.
void report_info_removal(std::FILE* to, const InfoRemoval& removal);

// After an undo that found every file under its old name, and a run's
// ".info" beside them, which it removed: the undo is finished.
void report_undo_finished(std::FILE* to);

// The line of an undo in which a file failed: ".info" stays.
void report_info_kept(std::FILE* to);

// The line of an undo with --zeros, or from layout: the old names it gives
// are the plain ones (of a layout with two answer extensions, the first),
// since the spelling a file's name had is not kept anywhere.
void report_undo_gives_plain_names(std::FILE* to, Layout layout = Layout::plain);
