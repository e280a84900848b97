// The run in one folder, and its preview: the folder read and planned for
// its count, ".info" written, the commands run.
#pragma once

#include "folder_work.hpp"

#include <optional>

// The run (or, in the preview mode, its preview) in the current folder for
// count, read or typed before any folder changed; with none, for the count
// the folder offers (--auto). Returns how it ended.
RunEnd run_in_folder(const Context& context, const Interpreter& interpreter,
                     std::optional<int> count);
