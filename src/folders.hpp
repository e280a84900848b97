// The folders of a start, one or several: each checked to be a folder and
// its count known before any folder changes, then the mode's work in each.
#pragma once

#include "folder_work.hpp"

// Works in every folder of the start (none given: the one where it was
// started) in the order given, as a start in each would: every argument is
// checked to be a folder, and every count read (piped, or typed at a
// terminal folder by folder), before any folder is changed; then each
// folder is entered once and worked in by the mode, a folder refused or
// failing not stopping the others. With several, every line names its
// folder, and one closing line counts the folders. Returns how the whole
// ended, as folders_end makes it from each folder's end.
RunEnd work_in_folders(const Context& start);
