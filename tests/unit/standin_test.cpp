// The stand-in interpreter, on real files in a temporary folder.

#include "platform/standin.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>

namespace {

// Each case runs in a temporary folder of its own, entered.
class StandIn : public testing::Test {
protected:
    static void write(const std::string& name, const std::string& content)
    {
        std::ofstream(name, std::ios::binary) << content;
    }

    static Folder folder() { return listing("."); }

    // Runs a command line and returns what it hands back. It writes nothing
    // of its own to standard error.
    static LineResult run_quietly(const char* command)
    {
        testing::internal::CaptureStderr();
        LineResult outcome = run_standin_command(command);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << command;
        EXPECT_TRUE(outcome.started);
        return outcome;
    }

private:
    TempFolder temp_{"ren-standin", true};
};

TEST_F(StandIn, RenamesAFileAndKeepsItsContent)
{
    write("sample.in", "first input");
    const LineResult outcome = run_quietly("ren sample.in .1.in");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.failure, Failure::none);
    EXPECT_EQ(folder(), (Folder{{".1.in", "first input"}}));
}

TEST_F(StandIn, NeverReplacesAnExistingFile)
{
    write("sample.in", "new input");
    write(".1.in", "renamed earlier");
    const LineResult outcome = run_quietly("ren sample.in .1.in");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.failure, Failure::new_name_taken);
    EXPECT_EQ(folder(), (Folder{{"sample.in", "new input"}, {".1.in", "renamed earlier"}}));
}

TEST_F(StandIn, SaysSoWhenTheFileIsMissing)
{
    const LineResult outcome = run_quietly("ren test2.out .2.out");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.failure, Failure::no_such_file);
    EXPECT_TRUE(folder().empty());
}

TEST_F(StandIn, RefusesCommandsItDoesNotUnderstandAndNamesOutsideTheFolder)
{
    fs::create_directory("sub");
    write("a", "a");
    const Folder before = folder();
    for (const char* command : {"ren a", "ren a b c", "del a", "ren a sub/b", "ren sub/../a b",
                                "ren a ..", "ren a .", "ren /etc/hostname b", "mv a b"}) {
        const LineResult outcome = run_quietly(command);
        EXPECT_EQ(outcome.status, 1) << command;
        EXPECT_TRUE(outcome.failure == Failure::command_not_understood ||
                    outcome.failure == Failure::name_outside_folder)
            << command;
        EXPECT_EQ(outcome.subject, command);
        EXPECT_EQ(folder(), before) << command;
    }
}

TEST_F(StandIn, MovesASymbolicLinkItselfNotWhatItPointsTo)
{
    write("target", "data");
    fs::create_symlink("target", "sample.in");
    ASSERT_EQ(rename_no_replace("sample.in", ".1.in"), 0);
    EXPECT_EQ(folder(), (Folder{{"target", "data"}, {".1.in", "link to target"}}));
}

// The way taken where the file system has no atomic no-replace rename.
TEST_F(StandIn, RenameByLinkRenamesAndNeverReplaces)
{
    write("test2.in", "two");
    write("test3.in", "three");
    write(".3.in", "kept");
    fs::create_symlink("nowhere", "test4.in");

    EXPECT_EQ(rename_by_link("test2.in", ".2.in"), 0);
    EXPECT_EQ(rename_by_link("test3.in", ".3.in"), EEXIST);
    EXPECT_EQ(rename_by_link("test5.in", ".5.in"), ENOENT);
    EXPECT_EQ(rename_by_link("test4.in", ".4.in"), 0);
    EXPECT_EQ(folder(), (Folder{{".2.in", "two"},
                                {"test3.in", "three"},
                                {".3.in", "kept"},
                                {".4.in", "link to nowhere"}}));
}

// The way taken where the file system has neither that rename nor hard links:
// the new name is claimed by a new empty file, and the file renamed onto it.
TEST_F(StandIn, RenameByClaimRenamesAndNeverReplaces)
{
    write("test2.in", "two");
    write("test3.in", "three");
    write(".3.in", "kept");
    fs::create_symlink("nowhere", ".6.in");
    write("test6.in", "six");
    fs::create_symlink("nowhere", "test4.in");

    EXPECT_EQ(rename_by_claim("test2.in", ".2.in"), 0);
    EXPECT_EQ(rename_by_claim("test3.in", ".3.in"), EEXIST);
    EXPECT_EQ(rename_by_claim("test6.in", ".6.in"), EEXIST); // a dangling link holds it too
    EXPECT_EQ(rename_by_claim("test5.in", ".5.in"), ENOENT);
    EXPECT_EQ(rename_by_claim("test7.in", ".3.in"), ENOENT); // missing, and its new name taken
    EXPECT_EQ(rename_by_claim("test4.in", ".4.in"), 0);
    EXPECT_EQ(folder(), (Folder{{".2.in", "two"},
                                {"test3.in", "three"},
                                {".3.in", "kept"},
                                {"test6.in", "six"},
                                {".6.in", "link to nowhere"},
                                {".4.in", "link to nowhere"}}));
}

// When the rename onto the claim fails, the claim goes again and the rename's
// own reason is given.
TEST_F(StandIn, RenameByClaimRemovesTheClaimWhenTheRenameFails)
{
    fs::create_directory("test2.in"); // a folder cannot take a file's place
    EXPECT_EQ(rename_by_claim("test2.in", ".2.in"), ENOTDIR);
    EXPECT_EQ(folder(), (Folder{{"test2.in", "folder"}}));
}

} // namespace
