// End-to-end cases of ".info": replaced whole, never written through, its
// permissions kept, and every way it can fail to be written stopping the run
// before any rename.

#include "harness.hpp"

#include <algorithm>
#include <fstream>
#include <functional>
#include <ostream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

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

// A ".info" that is only like what the run writes is written anew: the
// judge reads the whole file, not its first digits.
class AnInfoFileNearlyTheRuns : public RenRun, public testing::WithParamInterface<const char*> {};

TEST_P(AnInfoFileNearlyTheRuns, IsWrittenAnew)
{
    write_pairs(3);
    write(".info", GetParam());
    const RunResult result = run("3");
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(folder(), converted_folder(3));
}

INSTANTIATE_TEST_SUITE_P(Contents, AnInfoFileNearlyTheRuns,
                         testing::Values("30\n1000\n", "30\r\n1000\r\n", "3\n1000\n\n", "3\n1000",
                                         "3\n10000\n", "03\n1000\n", "3\r\n1000\n"),
                         [](const testing::TestParamInfo<const char*>& param_info) {
                             std::string title;
                             for (const char* c = param_info.param; *c != '\0'; ++c) {
                                 title += *c == '\n'   ? "LF"
                                          : *c == '\r' ? "CR"
                                                       : std::string(1, *c);
                             }
                             return "Holding" + title + "End";
                         });

// Whatever stands at ".info" is replaced by a new file; nothing it points to
// or shares its content with is written, and nothing appears where it points.
struct StandingCase {
    const char* title;
    void (*make)(const fs::path& folder, const fs::path& outside);
    bool native_only;
};

void PrintTo(const StandingCase& c, std::ostream* os) { *os << c.title; }

class WhateverStandsAtTheInfoFile : public RenRun,
                                    public testing::WithParamInterface<StandingCase> {};

TEST_P(WhateverStandsAtTheInfoFile, IsReplacedNeverWrittenThrough)
{
    const StandingCase& c = GetParam();
    if (c.native_only && on_windows()) {
        GTEST_SKIP() << "a device file, or a link read as a file, is a native case";
    }
    const fs::path outside = scratch_ / "outside";
    fs::create_directory(outside);
    write_file(outside / "victim", "someone else's file");
    write_pairs(2);
    c.make(folder_, outside);
    const std::string victim = read_file(outside / "victim");

    const RunResult result = run("2");
    EXPECT_EQ(result.status, 0) << result.errors;
    // ".info" a file of its own: a link would show as one.
    EXPECT_EQ(folder(), converted_folder(2));
    EXPECT_EQ(read_file(outside / "victim"), victim);
    EXPECT_FALSE(fs::exists(fs::symlink_status(outside / "nowhere")));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, WhateverStandsAtTheInfoFile,
    testing::Values(StandingCase{"a link to a file outside",
                                 [](const fs::path& folder, const fs::path& outside) {
                                     fs::create_symlink(outside / "victim", folder / ".info");
                                 },
                                 false},
                    // What the link leads to holds the very bytes of the
                    // run: .info is still no file of its own.
                    StandingCase{"a link to a copy of the run's lines outside",
                                 [](const fs::path& folder, const fs::path& outside) {
                                     write_file(outside / "victim", info_text("2"));
                                     fs::create_symlink(outside / "victim", folder / ".info");
                                 },
                                 true},
                    StandingCase{"a link that leads nowhere",
                                 [](const fs::path& folder, const fs::path& outside) {
                                     fs::create_symlink(outside / "nowhere", folder / ".info");
                                 },
                                 false},
                    StandingCase{"a hard link to a file outside",
                                 [](const fs::path& folder, const fs::path& outside) {
                                     fs::create_hard_link(outside / "victim", folder / ".info");
                                 },
                                 false},
                    StandingCase{"a link to a device that is always full",
                                 [](const fs::path& folder, const fs::path&) {
                                     fs::create_symlink("/dev/full", folder / ".info");
                                 },
                                 true}),
    ByTitle());

TEST_F(RenRun, ANamedPipeAtTheInfoFileNeitherBlocksNorIsWrittenTo)
{
    write_pairs(2);
    ASSERT_EQ(mkfifo((folder_ / ".info").c_str(), 0644), 0);
    const Folder before = folder();
    const RunResult result = run("2");
    if (on_windows() && result.status == 2) {
        // Under wine, refusing the pipe is sound too, as long as nothing changed.
        EXPECT_EQ(folder(), before);
        return;
    }
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(folder(), converted_folder(2));
}

TEST_F(NativeRun, TheNewInfoFileKeepsTheOldOnesPermissions)
{
    write_pairs(1);
    write(".info", "old");
    const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(folder_ / ".info", mode);
    ASSERT_EQ(run("1").status, 0);
    EXPECT_EQ(read_file(folder_ / ".info"), info_text("1"));
    EXPECT_EQ(fs::status(folder_ / ".info").permissions(), mode);
}

// A new ".info" where there was none, or where a link stood, gets the mode a
// new file gets (0666 less the umask), so that the judge's account can read
// it; never the link's 0777.
struct ModeCase {
    const char* title;
    const char* umask;
    bool link;
    fs::perms mode;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.title; }

class NativeNewInfoFile : public NativeRun, public testing::WithParamInterface<ModeCase> {};

TEST_P(NativeNewInfoFile, GetsTheModeOfANewFile)
{
    const ModeCase& c = GetParam();
    write_pairs(1);
    if (c.link) {
        fs::create_symlink("nowhere", folder_ / ".info");
    }
    RunOptions options;
    options.program = std::string("sh -c 'umask ") + c.umask + "; exec \"$0\"' " +
                      quoted_for_shell(setting("REN_PROGRAM"));
    ASSERT_EQ(run("1", options).status, 0);
    EXPECT_EQ(fs::symlink_status(folder_ / ".info").permissions(), c.mode);
    EXPECT_EQ(folder(), converted_folder(1));
}

INSTANTIATE_TEST_SUITE_P(
    Umasks, NativeNewInfoFile,
    testing::Values(ModeCase{"no .info, umask 022", "022", false, fs::perms(0644)},
                    ModeCase{"no .info, umask 000", "0", false, fs::perms(0666)},
                    ModeCase{"no .info, umask 077", "077", false, fs::perms(0600)},
                    ModeCase{"a link at .info, umask 022", "022", true, fs::perms(0644)}),
    ByTitle());

// Every way ".info" can fail to be written: the run stops before any rename
// with one line that names the file and the reason, exit status 2, and the
// folder exactly as it was (the old ".info" kept, no new file left).
struct UnwritableCase {
    const char* title;
    std::function<void(RenRun&)> setup; // after the pairs and an old ".info" are written
    RunOptions options;
    bool needs_root;
    bool needs_fault_injection;
    const char* native;  // how the line starts natively
    const char* windows; // how it starts under wine, or null: a native case
};

void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.title; }

class AnInfoFileThatCannotBeWritten : public RenRun,
                                      public testing::WithParamInterface<UnwritableCase> {};

TEST_P(AnInfoFileThatCannotBeWritten, StopsTheRunBeforeAnyRename)
{
    const UnwritableCase& c = GetParam();
    if (on_windows() && c.windows == nullptr) {
        GTEST_SKIP() << "a native case";
    }
    if (c.needs_root &&
        !skip_unless(geteuid() == 0, "this case needs root, to give .info to another user")) {
        return;
    }
    if (c.needs_fault_injection && !fault_injection_ready()) {
        return;
    }
    write_pairs(2);
    write(".info", "old info");
    c.setup(*this);
    const Folder before = folder();

    const RunResult result = run("2", c.options);
    EXPECT_EQ(result.status, 2) << result.errors;
    const std::vector<std::string> lines = lines_of(result.errors);
    ASSERT_EQ(lines.size(), 1u) << result.errors;
    const std::string start = on_windows() ? c.windows : c.native;
    const std::string end = "; no file was renamed";
    EXPECT_EQ(lines[0].rfind(start, 0), 0u) << lines[0];
    EXPECT_GE(lines[0].size(), start.size() + end.size()) << lines[0];
    EXPECT_EQ(lines[0].substr(lines[0].size() - std::min(lines[0].size(), end.size())), end)
        << lines[0];
    EXPECT_EQ(folder(), before);
}

constexpr auto read_only = fs::perms::owner_read | fs::perms::group_read;
constexpr auto read_only_folder = fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec;

RunOptions unprivileged()
{
    RunOptions options;
    options.unprivileged = true;
    return options;
}

RunOptions size_limited()
{
    RunOptions options;
    options.reports = Reports::size_limited;
    return options;
}

// The closes before the new file's: the folder's, after its reading, and
// the old ".info"'s, read to see whether it holds the count already.
RunOptions close_fails()
{
    RunOptions options;
    options.wrapper = under_strace("-o /dev/null -e trace=close -e inject=close:error=EIO:when=3");
    return options;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AnInfoFileThatCannotBeWritten,
    testing::Values(
        UnwritableCase{"a folder named .info",
                       [](RenRun& test) {
                           fs::remove(test.folder_ / ".info");
                           fs::create_directory(test.folder_ / ".info");
                       },
                       RunOptions{}, false, false,
                       "ren: could not create the info file .info: Is a directory",
                       "ren: could not create the info file .info: "},
        UnwritableCase{
            "a read-only info file",
            [](RenRun& test) {
                test.give_folder_to_ordinary_user();
                fs::permissions(test.folder_ / ".info", read_only);
            },
            unprivileged(), false, false,
            "ren: could not create the info file .info: it is read-only; make it writable, or "
            "remove it",
            "ren: could not create the info file .info: it is read-only; make it writable, or "
            "remove it"},
        UnwritableCase{"a read-only folder with an info file",
                       [](RenRun& test) {
                           test.give_folder_to_ordinary_user();
                           fs::permissions(test.folder_, read_only_folder);
                       },
                       unprivileged(), false, false,
                       "ren: could not create the info file .info: Permission denied",
                       "ren: could not create the info file .info: Permission denied"},
        UnwritableCase{"a read-only folder with no info file",
                       [](RenRun& test) {
                           fs::remove(test.folder_ / ".info");
                           test.give_folder_to_ordinary_user();
                           fs::permissions(test.folder_, read_only_folder);
                       },
                       unprivileged(), false, false,
                       "ren: could not create the info file .info: Permission denied",
                       "ren: could not create the info file .info: Permission denied"},
        // Windows has no word of its own for a file past its size limit.
        UnwritableCase{"a write past the file-size limit", [](RenRun&) {}, size_limited(), false,
                       false, "ren: could not write the info file .info: File too large",
                       "ren: could not write the info file .info: "},
        // As NFS and some FUSE file systems report a failed write.
        UnwritableCase{"a close that fails", [](RenRun&) {}, close_fails(), false, true,
                       "ren: could not write the info file .info: Input/output error", nullptr},
        // In a sticky folder (mode 1777) the user may write a ".info" of
        // another user's that is writable by all, but not replace it.
        UnwritableCase{
            "a move onto .info that is refused",
            [](RenRun& test) {
                test.give_folder_to_ordinary_user();
                ASSERT_EQ(lchown(test.folder_.c_str(), 0, 0), 0);
                ASSERT_EQ(lchown((test.folder_ / ".info").c_str(), 0, 0), 0);
                fs::permissions(test.folder_ / ".info",
                                fs::perms::owner_read | fs::perms::owner_write |
                                    fs::perms::group_read | fs::perms::group_write |
                                    fs::perms::others_read | fs::perms::others_write);
                fs::permissions(test.folder_, fs::perms::all | fs::perms::sticky_bit);
            },
            unprivileged(), true, false,
            "ren: could not create the info file .info: Operation not permitted",
            // Windows refuses the move with access denied, as it does for a
            // file held open: after the wait, the program can only say that.
            "ren: could not create the info file .info: it is in use by another program"}),
    ByTitle());

} // namespace

namespace {

// Root may replace a read-only file, and natively the run does, keeping its
// permission bits; Windows' read-only attribute refuses it for every user.
TEST_F(RenRun, AReadOnlyInfoFileIsReplacedByRootNativelyAlone)
{
    if (!skip_unless(geteuid() == 0, "this case runs the program as root")) {
        return;
    }
    write_pairs(2);
    write(".info", "old info");
    fs::permissions(folder_ / ".info", read_only);
    const Folder before = folder();
    const RunResult result = run("2");
    if (on_windows()) {
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(program_lines(result),
                  (std::vector<std::string>{
                      "ren: could not create the info file .info: it is read-only; make it "
                      "writable, or remove it; no file was renamed"}));
        EXPECT_EQ(folder(), before);
        return;
    }
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(read_file(folder_ / ".info"), info_text("2"));
    EXPECT_EQ(fs::status(folder_ / ".info").permissions() & fs::perms::all, read_only);
}

} // namespace

// A folder whose every file already has its new name is the judge's once
// ".info" holds the count: the run writes it where it is missing or holds
// another count, and refuses where names above the count make the count
// given doubtful. The preview says the same and ends the same.
struct FinishedCase {
    const char* title;
    int pairs;              // under their new names
    const char* info;       // what ".info" holds before, or null for none
    const char* count;      // the count given
    int status;             // of the run and of its preview
    const char* info_after; // what ".info" holds after the run, or null for none
    const char* line;       // the run's line; the preview's has "would be" for "was"
};

void PrintTo(const FinishedCase& c, std::ostream* os) { *os << c.title; }

class ARenamedFolder : public RenRun, public testing::WithParamInterface<FinishedCase> {};

TEST_P(ARenamedFolder, GetsTheInfoFileOfItsCount)
{
    const FinishedCase& c = GetParam();
    Folder before = pairs_with_new_names(c.pairs);
    if (c.info != nullptr) {
        before[".info"] = info_text(c.info);
    }
    write_all(before);
    std::string preview_line = c.line;
    const std::size_t was = preview_line.find(" was written");
    if (was != std::string::npos) {
        preview_line.replace(was, 4, " would be");
        const std::size_t held = preview_line.find("which held");
        if (held != std::string::npos) {
            preview_line.replace(held, 10, "which holds");
        }
    }
    RunOptions preview;
    preview.arguments = "-n";
    const RunResult previewed = run(c.count, preview);
    EXPECT_EQ(previewed.status, c.status) << previewed.errors;
    EXPECT_EQ(program_lines(previewed), std::vector<std::string>{preview_line});
    EXPECT_EQ(folder(), before);

    const RunResult result = run(c.count);
    EXPECT_EQ(result.status, c.status) << result.errors;
    EXPECT_EQ(program_lines(result), std::vector<std::string>{c.line});
    Folder after = pairs_with_new_names(c.pairs);
    if (c.info_after != nullptr) {
        after[".info"] = info_text(c.info_after);
    }
    EXPECT_EQ(folder(), after);
}

INSTANTIATE_TEST_SUITE_P(
    InfoFiles, ARenamedFolder,
    testing::Values(
        FinishedCase{"WithoutInfo", 1, nullptr, "1", 0, "1",
                     "ren: every file of the 1 pair already has its new name; .info was written "
                     "with the count 1"},
        FinishedCase{"WithAnotherCount", 2, "5", "2", 0, "2",
                     "ren: every file of the 2 pairs already has its new name; .info, which held "
                     "the count 5, was written with the count 2"},
        FinishedCase{"WithItsCount", 2, "2", "2", 0, "2",
                     "ren: every file of the 2 pairs already has its new name; nothing was "
                     "changed"},
        FinishedCase{"WithPairsAboveTheCount", 12, "12", "10", 2, "12",
                     "ren: every file of the 10 pairs already has its new name, but .info holds "
                     "the count 12 and the folder holds .11.in, .11.out, .12.in and 1 more above "
                     "10: give the count of all its pairs, or remove .info where 10 is the count; "
                     "nothing was changed"}),
    [](const testing::TestParamInfo<FinishedCase>& param_info) {
        return std::string(param_info.param.title);
    });
