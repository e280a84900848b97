// Test helpers for real files.

#include "files.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include <stdlib.h>

// Moves text between real files and strings, breaks a text into lines, reads a folder into a map
// that can be compared at once, and gives a case a temporary folder. listing calls read_file for
// what is no link, folder or pipe, and with_lf_line_ends builds on lines_of. An entered TempFolder
// changes the current folder of the whole process until its destructor goes back.
std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const fs::path& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

std::vector<std::string> lines_of(std::string_view text)
{
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last piece with no LF keeps its CR: "a\r\nb\r" gives "a" and "b\r".
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.emplace_back(line);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

std::string with_lf_line_ends(std::string_view text)
{
    std::string joined;
    for (const std::string& line : lines_of(text)) {
        joined += line + "\n";
    }
    return joined;
}

Folder listing(const fs::path& folder)
{
    Folder entries;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Links are tested first because is_directory and is_fifo follow them. Pipes must be told
        // before read_file, since opening one waits for a writer.
        if (entry.is_symlink()) {
            entries[name] = "link to " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            entries[name] = "folder";
        } else if (entry.is_fifo()) {
            entries[name] = "pipe";
        } else {
            entries[name] = read_file(entry.path());
        }
    }
    return entries;
}

TempFolder::TempFolder(const std::string& prefix, bool enter)
{
    // mkdtemp writes the chosen name over the X's, so it needs a string it may change.
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder " + pattern);
    }
    path_ = pattern;
    if (enter) {
        left_ = fs::current_path();
        fs::current_path(path_);
    }
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    if (!left_.empty()) {
        fs::current_path(left_, ignored);
    }
    // A case may leave any folder below read-only.
    for (auto it = fs::recursive_directory_iterator(path_, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        // The permission is added before the increment goes down into the folder. Links are left
        // out, as permissions would follow them to a folder elsewhere.
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    }
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}
