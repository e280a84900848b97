// The undo in one folder, and its preview: every new name given its old
// name back, then ".info" removed.
#pragma once

#include "folder_work.hpp"

// The undo (or, in the undo's preview mode, its preview) in the current
// folder: every new name of the folder back to its old name, by the run's
// own model, then ".info" removed where it holds what a run writes and
// every file has its old name back. No count is read. Returns how it ended.
RunEnd run_undo(const Context& context, const Interpreter& interpreter);
