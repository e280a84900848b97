// End-to-end cases: the built program, run in temporary folders of real files.
//
// REN_PROGRAM is the shell command that starts the program under test (a
// path, or "wine path/ren.exe"); REN_TARGET is "native" or "windows" and
// says which platform's line ends and cases apply.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Folder = std::map<std::string, std::string>;

std::string setting(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

bool on_windows() { return setting("REN_TARGET") == "windows"; }

// The platform's text line end, as ".info" has it.
std::string line_end() { return on_windows() ? "\r\n" : "\n"; }

std::string info_text(const std::string& count)
{
    return count + line_end() + "1000" + line_end();
}

std::string quoted_for_shell(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Outcome {
    int status = -1;
    std::string errors;
};

class RenRun : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(setting("REN_PROGRAM").empty()) << "REN_PROGRAM is not set";
        std::string pattern = (fs::temp_directory_path() / "ren-e2e-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch_ = pattern;
        folder_ = scratch_ / "tests";
        fs::create_directory(folder_);
    }

    void TearDown() override { fs::remove_all(scratch_); }

    void write(const std::string& name, const std::string& content) const
    {
        std::ofstream(folder_ / name, std::ios::binary) << content;
    }

    // sample.in/sample.out and test2..testN, each file with its own content.
    void write_pairs(int count) const
    {
        write("sample.in", "input of 1");
        write("sample.out", "output of 1");
        for (int k = 2; k <= count; ++k) {
            write("test" + std::to_string(k) + ".in", "input of " + std::to_string(k));
            write("test" + std::to_string(k) + ".out", "output of " + std::to_string(k));
        }
    }

    // The folder as it would be once pairs 1..count have their numbered names.
    static Folder numbered_pairs(int count)
    {
        Folder folder;
        for (int k = 1; k <= count; ++k) {
            folder["." + std::to_string(k) + ".in"] = "input of " + std::to_string(k);
            folder["." + std::to_string(k) + ".out"] = "output of " + std::to_string(k);
        }
        return folder;
    }

    // Every entry with its content; folders and links are marked as such.
    Folder folder() const
    {
        Folder entries;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_symlink()) {
                entries[name] = "link to " + fs::read_symlink(entry.path()).string();
            } else if (entry.is_directory()) {
                entries[name] = "folder";
            } else {
                entries[name] = read_file(entry.path());
            }
        }
        return entries;
    }

    // Runs the program in the folder with input on standard input.
    Outcome run(const std::string& input) const
    {
        const fs::path in = scratch_ / "stdin";
        const fs::path err = scratch_ / "stderr";
        std::ofstream(in, std::ios::binary) << input;
        const std::string command = "cd " + quoted_for_shell(folder_.string()) + " && " +
                                    setting("REN_PROGRAM") + " < " +
                                    quoted_for_shell(in.string()) + " 2> " +
                                    quoted_for_shell(err.string());
        const int raw = std::system(command.c_str());
        Outcome outcome;
        outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        outcome.errors = read_file(err);
        return outcome;
    }

    fs::path scratch_;
    fs::path folder_;
};

bool says(const Outcome& outcome, const std::string& text)
{
    return outcome.errors.find(text) != std::string::npos;
}

TEST_F(RenRun, WholeFoldersAreRenamedAndTheInfoFileWritten)
{
    struct Case {
        const char* input;
        int count;
    };
    for (const Case c : {Case{"3\n", 3}, Case{"\n  \n 12abc\n", 12}, Case{"+007", 7}}) {
        fs::remove_all(folder_);
        fs::create_directory(folder_);
        write_pairs(c.count);
        const Outcome outcome = run(c.input);
        EXPECT_EQ(outcome.status, 0) << c.input;
        EXPECT_EQ(outcome.errors, "") << c.input;
        Folder expected = numbered_pairs(c.count);
        expected[".info"] = info_text(std::to_string(c.count));
        EXPECT_EQ(folder(), expected) << c.input;
    }
    // Line ends as the platform writes text: 9 bytes on Windows for 3.
    EXPECT_EQ(info_text("3"), on_windows() ? "3\r\n1000\r\n" : "3\n1000\n");
}

TEST_F(RenRun, RefusedCountsChangeNothing)
{
    write_pairs(2);
    write(".info", "old info");
    const Folder before = folder();
    for (const char* input : {"", " \n\n", "abc", "-", "0", "-5", "99999999999", "2147483648"}) {
        const Outcome outcome = run(input);
        EXPECT_EQ(outcome.status, 2) << '"' << input << '"';
        EXPECT_TRUE(says(outcome, "a whole number from 1 to 2147483647")) << outcome.errors;
        EXPECT_TRUE(says(outcome, "nothing was changed")) << outcome.errors;
        EXPECT_EQ(folder(), before) << '"' << input << '"';
    }
}

TEST_F(RenRun, RefusedCountCreatesNoInfoFile)
{
    write_pairs(1);
    EXPECT_EQ(run("abc").status, 2);
    EXPECT_EQ(folder().count(".info"), 0u);
}

TEST_F(RenRun, AnOlderInfoFileIsReplacedWhole)
{
    write_pairs(1);
    write(".info", "2147483647\nsomething much longer that must not survive\n");
    EXPECT_EQ(run("1").status, 0);
    EXPECT_EQ(read_file(folder_ / ".info"), info_text("1"));
}

TEST_F(RenRun, AMissingMiddleFileIsReportedAndTheRestRenamed)
{
    write_pairs(3);
    fs::remove(folder_ / "test2.out");
    const Outcome outcome = run("3");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(says(outcome, "test2.out was not renamed to .2.out")) << outcome.errors;
    EXPECT_TRUE(says(outcome, "not renamed: 1 of 6 files")) << outcome.errors;
    Folder expected = numbered_pairs(3);
    expected.erase(".2.out");
    expected[".info"] = info_text("3");
    EXPECT_EQ(folder(), expected);
}

TEST_F(RenRun, ASecondRunChangesNothingAndSaysSo)
{
    write_pairs(3);
    ASSERT_EQ(run("3").status, 0);
    const Folder after_first = folder();
    const Outcome outcome = run("3");
    EXPECT_EQ(outcome.status, 1);
    for (const char* name : {"sample.in", "sample.out", "test2.in", "test2.out", "test3.in",
                             "test3.out"}) {
        EXPECT_TRUE(says(outcome, std::string(name) + " was not renamed")) << outcome.errors;
    }
    EXPECT_TRUE(says(outcome, "not renamed: 6 of 6 files")) << outcome.errors;
    EXPECT_EQ(folder(), after_first);
}

TEST_F(RenRun, ANewSampleIsNotRenamedOverTheNumberedOne)
{
    write_pairs(1);
    ASSERT_EQ(run("1").status, 0);
    write("sample.in", "a newer sample");
    const Outcome outcome = run("1");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(says(outcome, "sample.in was not renamed to .1.in")) << outcome.errors;
    EXPECT_EQ(read_file(folder_ / ".1.in"), "input of 1");
    EXPECT_EQ(read_file(folder_ / "sample.in"), "a newer sample");
    EXPECT_EQ(read_file(folder_ / ".1.out"), "output of 1");
    // Nothing the interpreter said went into the info file.
    EXPECT_EQ(read_file(folder_ / ".info"), info_text("1"));
}

TEST_F(RenRun, PairsAboveTheCountAndOtherNamesAreLeftAlone)
{
    write_pairs(4);
    write("notes.txt", "notes");
    write("test2.ans", "answer");
    EXPECT_EQ(run("2").status, 0);
    Folder expected = numbered_pairs(2);
    expected["test3.in"] = "input of 3";
    expected["test3.out"] = "output of 3";
    expected["test4.in"] = "input of 4";
    expected["test4.out"] = "output of 4";
    expected["notes.txt"] = "notes";
    expected["test2.ans"] = "answer";
    expected[".info"] = info_text("2");
    EXPECT_EQ(folder(), expected);
}

TEST_F(RenRun, AnInfoFileThatCannotBeCreatedStopsTheRunBeforeAnyRename)
{
    write_pairs(2);
    fs::create_directory(folder_ / ".info");
    const Folder before = folder();
    const Outcome outcome = run("2");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_TRUE(says(outcome, "could not create the info file .info")) << outcome.errors;
    EXPECT_TRUE(says(outcome, "no file was renamed")) << outcome.errors;
    EXPECT_EQ(folder(), before);
}

TEST_F(RenRun, AnInfoFileThatCannotBeWrittenStopsTheRunBeforeAnyRename)
{
    if (on_windows()) {
        GTEST_SKIP() << "a link to /dev/full exists only on the native system";
    }
    write_pairs(2);
    fs::create_symlink("/dev/full", folder_ / ".info");
    const Folder before = folder();
    const Outcome outcome = run("2");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_TRUE(says(outcome, "could not write the info file .info: No space left on device"))
        << outcome.errors;
    EXPECT_EQ(folder(), before);
}

} // namespace
