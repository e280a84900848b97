#pragma once

#include <string>

// Re-points standard output to ".info" (created, or emptied if it exists) and
// writes the test count and "1000" to it, one line each, each flushed before
// the next. Standard output stays on the file until the program exits.
// Returns an empty string when both lines are in the file, otherwise a
// message naming the file and the reason.
std::string write_info_file(int count);
