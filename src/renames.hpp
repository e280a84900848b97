// The renaming run: the rename command of each file, in their fixed order,
// handed to an interpreter, each file's outcome taken into the tally and
// each file that was not renamed reported.
#pragma once

#include "plan.hpp"
#include "platform/interpreter.hpp"

#include <cstdio>
#include <functional>
#include <string_view>

// What joins consecutive commands into one line where the interpreter takes
// several a line; each runs whatever became of the one before. No name the
// run uses contains it.
inline constexpr std::string_view command_separator = " & ";

// Asked before each line is handed to the interpreter: true means the run
// was interrupted, and no further line starts. A line in hand always runs to
// its end.
using InterruptCheck = std::function<bool()>;

// Where the run's lines go: the files not renamed (and the interpreter's own
// lines) to errors; each file's outcome, as it is known, to outcomes, where
// that is given (the verbose run); and where given (a terminal), a line that
// says how far a run that has lasted a second is, rewritten in place and
// cleared before anything else is written and at the end.
struct RunStreams {
    std::FILE* errors = stderr;
    std::FILE* outcomes = nullptr;
    std::FILE* progress = nullptr;
};

// Runs the plan: renames the sample pair and pairs 2..count, input before
// output, in that order, through the interpreter, leaving out the files that
// the plan shows with their new names already. Where the interpreter's
// status is exact, each line holds one command; otherwise as many joined
// commands a line as fit, each file then judged by the folder's names before
// and after its line, the folder read again as the plan's reading read it. A
// failed rename does not stop the ones after it. Where interrupted is true
// before a line, the run stops there; where it is true by the end, also
// after the last line, the tally is marked interrupted. Returns the tally,
// started from the plan.
Tally run_renames(const Plan& plan, const Interpreter& interpreter, const RunStreams& streams,
                  const InterruptCheck& interrupted = {});
