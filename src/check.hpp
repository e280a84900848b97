// The check of one folder (--check): is it ready for the judge? Nothing
// changes.
#pragma once

#include "folder_work.hpp"

// Reads the current folder and its ".info", changes nothing, and says
// whether the folder is ready for the judge: ".info" holds a count K then
// 1000, every file of pairs 1 to K is a regular file under its new name,
// and no name of a run is under an old name, above K, or only like one. It
// ends ready or not ready; a folder with nothing of any run, or a file
// under two old names, is refused, as a run refuses it, and so is a ready
// line that cannot be written.
RunEnd run_check(const Context& context, const Interpreter& interpreter);
