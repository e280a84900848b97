// Test helpers for real files: reading a file, a program's output as lines,
// a temporary folder, and a listing of a folder to compare as a whole.
// They use no test framework, so the benchmarks use them too.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

// The whole content of a file; empty when it cannot be read.
std::string read_file(const fs::path& path);

// Writes content to a file, as it is (no line ends changed), replacing what
// was there.
void write_file(const fs::path& path, const std::string& content);

// The lines of a text, without their line ends: a CR before each LF is
// dropped too, as Windows programs end their lines with CR LF.
std::vector<std::string> lines_of(std::string_view text);

// The text with each CR LF line end made LF alone, and a last line ended.
std::string with_lf_line_ends(std::string_view text);

// The entries of a folder, each with its content; links, folders and named
// pipes are marked as such ("link to TARGET", "folder", "pipe").
using Folder = std::map<std::string, std::string>;
Folder listing(const fs::path& folder);

// A new folder under the system's temporary folder, removed with all it
// holds when this goes; write permission is given back to it first, since a
// case may leave it read-only. Entered, it is the current folder until then.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix, bool enter = false);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
    fs::path left_; // the current folder before it was entered; empty if not entered
};
