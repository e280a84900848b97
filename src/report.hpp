// The program's words to its user. Lines about the run go to standard error,
// each "ren: ", its text and a line end; the preview and the verbose lines go
// to standard output. The modules hand back values; their words are made
// here alone.
#pragma once

#include "names.hpp"
#include "plan.hpp"
#include "platform/interpreter.hpp"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

// Writes one line made of the pieces given, in order, after "ren: ".
void report(std::FILE* to, std::initializer_list<std::string_view> pieces);

// True once any line has been written by report.
bool anything_reported();

// The line for a file of the run that was not renamed: its names and why.
// Where its old name is missing but one only like it is there, the line
// names that one. detail holds the interpreter's words for Failure::other.
void report_not_renamed(std::FILE* to, const Plan& plan, RunFile file, Failure failure,
                        std::string_view detail);

// The line of the verbose run for one file's outcome, as mv -v writes its
// lines: renamed 'test2.in' -> '.2.in'.
void report_outcome(std::FILE* to, RunFile file, Outcome outcome);

// The lines after the run: the files left out because they had their new
// names, the ones something else renamed meanwhile, the old names above the
// count, and the count of files not renamed.
void report_closing(std::FILE* to, const Plan& plan, const Tally& tally);

// The last line of an interrupted run: how far it got, and how to finish;
// program is the program as it is typed to start it.
void report_interrupted(std::FILE* to, const Tally& tally, const std::string& program);

// Returns, for a plan that changes nothing, why, as a line's text; folder is
// the folder's path, named where nothing of the run was found.
std::string why_nothing_changes(const Plan& plan, const std::string& folder);

// Prints what the run of plan would do, changing nothing: the ".info" it
// would write, then in the run's order each command it would hand the
// interpreter (as its exact text, one a line), each file left out, and each
// file whose rename would fail with the reason known now; last the old names
// above the count. Every line that is not a command starts with "# ".
void print_preview(std::FILE* to, const Plan& plan);
