// The file operations behind writing ".info", on real files in a temporary
// folder: what the end-to-end cases cannot show, since the new file's name
// differs from run to run.

#include "platform/files.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>

namespace {

class NewFile : public testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream(folder_ / "victim", std::ios::binary) << "someone else's file";
    }

    TempFolder temp_{"ren-files"};
    const fs::path folder_ = temp_.path();
};

// A name that is taken, by anything, is never opened: the caller moves on to
// another name.
TEST_F(NewFile, IsNeverWrittenThroughAnEntryThatIsThere)
{
    const fs::path name = folder_ / ".info.1.tmp";
    struct Case {
        const char* title;
        void (*make)(const fs::path& name, const fs::path& folder);
    };
    const Case cases[] = {
        {"a file", [](const fs::path& n, const fs::path&) { std::ofstream(n) << "taken"; }},
        {"a link to a file",
         [](const fs::path& n, const fs::path& f) { fs::create_symlink(f / "victim", n); }},
        {"a link that leads nowhere",
         [](const fs::path& n, const fs::path& f) { fs::create_symlink(f / "nowhere", n); }},
    };
    for (const Case& c : cases) {
        fs::remove(name);
        c.make(name, folder_);
        const NewFileResult result = write_new_file(name.c_str(), "2\n1000\n", ReplaceCheck{});
        EXPECT_FALSE(result.created) << c.title;
        EXPECT_EQ(result.error, EEXIST) << c.title;
        EXPECT_EQ(read_file(folder_ / "victim"), "someone else's file") << c.title;
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder_ / "nowhere"))) << c.title;
    }
}

} // namespace
