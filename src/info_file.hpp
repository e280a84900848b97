// Writing ".info": the test count and "1000", put in place in one step.
#pragma once

#include <string>

// Writes ".info" in the current folder: the test count and "1000", one line
// each, with the platform's line ends. The lines go into a new hidden file of
// the folder (".info.N.tmp", N a number), which then takes the name ".info" in
// one step. Whatever ".info" was before (a file, a link, a pipe) is replaced,
// never written through, and stays exactly as it was when any step fails; a
// folder named ".info", or a file there that the user may not write, is
// refused. Returns an empty string when ".info" holds both lines, otherwise the
// reason, naming the file; nothing of the new file is left
// behind then.
std::string write_info_file(int count);
