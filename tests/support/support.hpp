// Test helpers shared by every test binary: the file helpers, settings from
// the environment, skipping a case that cannot run here, and the commands of
// a joined command line.
#pragma once

#include "files.hpp"

#include "listing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The value of an environment variable; empty when it is not set.
std::string setting(const char* name);

// True when the suite runs in CI, where nothing may be skipped.
bool in_ci();

// Returns condition. When it is false, the case is marked skipped with the
// reason, or, in CI, failed with it; the caller then returns:
//     if (!skip_unless(have_strace(), "strace is not installed")) return;
bool skip_unless(bool condition, const std::string& reason);

// The commands of a joined command line, one by one, split at the run's own
// separator.
std::vector<std::string> commands_in(std::string_view line);

// The commands of several joined lines, in order.
std::vector<std::string> commands_in(const std::vector<std::string>& lines);

// The old names of count pairs: sample.in/sample.out and test2..testN.
std::set<std::string> old_names(int count);

// The run's reading of a folder that holds names (case matters), as
// reading says.
FolderListing listing_of(const std::set<std::string>& names, const Reading& reading = {});

// Hands visit every name of names (strings) in batches of at most batch
// names (one batch by default, an empty one for no names), as an in-memory
// folder's reading.
template <typename Names>
void hand_names_to(const NameVisitor& visit, const Names& names,
                   std::size_t batch = static_cast<std::size_t>(-1))
{
    const std::vector<std::string_view> views(names.begin(), names.end());
    std::size_t at = 0;
    do {
        const std::size_t count = std::min(batch, views.size() - at);
        visit(NameBatch{views.data() + at, count});
        at += count;
    } while (at < views.size());
}

// What a terminal of width columns and height rows shows once it has been
// written text: every row, those scrolled off the top first, each without
// its trailing blanks, and the row the cursor is on. It takes line ends
// (CR, LF), backspaces, and the escape sequences that move the cursor or
// erase (ESC [ ... H, A, B, C, D, G, K, J); others, and the cursor shown or
// hidden, are passed over. A line that reaches the last column goes on on
// the next row.
struct Screen {
    std::vector<std::string> rows;
    std::size_t cursor_row = 0; // from the first row, scrolled off or not
};
Screen screen_after(std::string_view text, std::size_t width = 80, std::size_t height = 25);

// A test name made of a case's title: "a link to a file" is
// ALinkToAFile.
std::string case_name(const std::string& title);

// Names each case of a table by its title.
struct ByTitle {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& param_info) const
    {
        return case_name(param_info.param.title);
    }
};
