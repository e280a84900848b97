// What the work in a folder shares, whatever the mode: the mode decided
// once from the arguments, the context every step in a folder is handed,
// the reading of the folder, the line for a plan that changes nothing, the
// commands' run with its closing lines, the preview, and the end of
// standard output.
#pragma once

#include "arguments.hpp"
#include "info_file.hpp"
#include "listing.hpp"
#include "plan.hpp"
#include "platform/interpreter.hpp"
#include "report.hpp"

#include <optional>
#include <string>
#include <string_view>

#ifdef _WIN32
inline constexpr bool windows_conventions = true;
#else
inline constexpr bool windows_conventions = false;
#endif

// What a start does in every folder it works in.
enum class Mode {
    run,          // the count read, or offered by the folder (--auto); the folder converted
    preview,      // -n: what the run would do; nothing changes
    undo,         // -u: every numbered file given its old name back
    undo_preview, // -u -n: what the undo would do; nothing changes
    check,        // --check: whether the folder is ready for the judge; nothing changes
};

// Returns the mode the arguments ask for.
Mode mode_of(const Arguments& arguments);

// True where the mode writes a preview on standard output.
inline bool previews(Mode mode) { return mode == Mode::preview || mode == Mode::undo_preview; }

// What every step of the work in a folder is handed.
struct Context {
    const Arguments& arguments;
    Mode mode;
    std::string program; // as it is typed to start it: ren, or .\ren.exe on Windows
    // The folder in hand as it is typed from where the program was started,
    // as the start of a path in it: empty where it was started there,
    // otherwise the folder argument and a separator.
    std::string typed;
    // The option that has the mode read no count, for the lines that
    // suggest a call: --auto, --undo, --check; empty where the count is read.
    std::string_view countless_option;
    bool output_closed; // standard output was closed when the program started
    // How the mode reads each folder: going back for an undo, leading zeros
    // taken where --zeros asks a forward reading for them, and the names
    // that are no regular file noted.
    Reading reading;
};

// Returns how a folder is read in mode, as the arguments ask.
Reading reading_of(const Arguments& arguments, Mode mode);

// Returns the context of a start in the folder where it was started.
Context context_of(const Arguments& arguments, std::string program, bool output_closed);

// The end of a start that stopped before anything changed.
inline RunEnd refused() { return RunEnd{Ending::refused}; }

// Writes out what was printed on standard output; where that fails for any
// reason but a reader that has gone, or there was no standard output
// (output_closed), says so. Returns true when it was written.
bool finish_output(Output what, bool output_closed);

// Reads the current folder by reading (the context's), once where its
// pairs are whole, again where another program may have been renaming as it
// was read; where it cannot be read to its end, says so.
std::optional<FolderListing> read_folder(const Interpreter& interpreter, const Reading& reading);

// Returns every other known way of spelling old names than asked under
// which the current folder holds old names, each with the count it offers.
std::vector<OtherLayout> other_layouts_here(const Interpreter& interpreter, const Reading& asked);

// Returns the other ways of spelling old names under which the folder,
// read as listing, holds old names: read only where the listing saw a name
// one of them may take, or a padded name --zeros takes.
std::vector<OtherLayout> other_layouts_beside(const Interpreter& interpreter,
                                              const FolderListing& listing);

// Leaves of others those of another layout than the listing's: their names
// are no pairs of its offer, so an offer beside them would pass them over.
std::vector<OtherLayout> other_layouts_only(std::vector<OtherLayout> others,
                                            const FolderListing& listing);

// True where a plan made for any count refuses the folder whatever the
// count: it holds nothing of any run, or a file of it under more than one
// old name.
bool refused_whatever_the_count(const Plan& any);

// Says why plan changes nothing; where the folder holds nothing of the run,
// names the subfolders that do, as typed from where the program was
// started, as the folders to give the program with the mode's option.
void report_plan_refused(const Context& context, const Plan& plan, const Interpreter& interpreter);

// Runs the plan's commands, the reports and the closing lines as the
// arguments ask; returns the tally.
Tally run_commands(const Context& context, const Plan& plan, const Interpreter& interpreter);

// Writes the preview of plan to standard output, with what an undo would do
// with ".info" (removal) where it previews one; returns how it ended.
RunEnd preview(const Context& context, const Plan& plan,
               const std::optional<InfoRemoval>& removal = std::nullopt);
