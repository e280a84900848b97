// End-to-end cases with faults injected into the native program's system
// calls by strace, by their order: the statically linked program's first
// openat and close are those of its reading of the folder, the second those
// of the new info file.

#include "harness.hpp"

#include <ostream>

#include <map>
#include <vector>

namespace {

// The first name tried for the new info file is taken (a ".info.N.tmp" left
// by an interrupted run): it is passed over, and the next name serves. The
// third opening is that name's: the folder's and the old ".info"'s come
// first.
TEST_F(NativeRun, ATakenNameForTheNewInfoFileIsPassedOver)
{
    if (!fault_injection_ready()) {
        return;
    }
    write_pairs(2);
    write(".info", "old info");
    const fs::path trace = scratch_ / "trace";
    RunOptions options;
    options.wrapper = "strace -qq -o " + quoted_for_shell(trace.string()) +
                      " -e trace=openat -e inject=openat:error=EEXIST:when=3";
    const RunResult result = run("2", options);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(folder(), converted_folder(2)); // and no new file left behind

    // Two exclusive creations, of two names, the first refused as taken.
    std::vector<std::string> tried;
    for (const std::string& line : lines_of(read_file(trace))) {
        const std::size_t start = line.find("\".info.");
        if (start != std::string::npos) {
            EXPECT_NE(line.find("O_EXCL"), std::string::npos) << line;
            tried.push_back(line.substr(start, line.find('"', start + 1) - start + 1));
            if (tried.size() == 1) {
                EXPECT_NE(line.find("EEXIST"), std::string::npos) << line;
            }
        }
    }
    ASSERT_EQ(tried.size(), 2u) << read_file(trace);
    EXPECT_NE(tried[0], tried[1]);
}

// ".info" survives a power cut whole: the new file is written through to the
// disk before it takes the name, and the folder after it.
TEST_F(NativeRun, TheNewInfoFileIsOnTheDiskBeforeItTakesTheName)
{
    if (!fault_injection_ready()) {
        return;
    }
    write_pairs(1);
    write(".info", "old info");
    const fs::path trace = scratch_ / "trace";
    RunOptions options;
    options.wrapper = "strace -qq -o " + quoted_for_shell(trace.string()) +
                      " -e trace=openat,fsync,rename,renameat,renameat2";
    ASSERT_EQ(run("1", options).status, 0);
    // The calls in order, each file descriptor named by what it was opened on.
    std::vector<std::string> calls;
    std::map<std::string, std::string> opened;
    for (const std::string& line : lines_of(read_file(trace))) {
        if (line.rfind("openat(", 0) == 0) {
            const bool new_file = line.find("\".info.") != std::string::npos;
            opened[line.substr(line.rfind('=') + 2)] = new_file ? "the new file" : "the folder";
        } else if (line.rfind("fsync(", 0) == 0) {
            calls.push_back("fsync " + opened[line.substr(6, line.find(')') - 6)]);
        } else if (line.find("rename") == 0 && line.find("\".info\"") != std::string::npos) {
            calls.push_back("rename");
        }
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"fsync the new file", "rename", "fsync the folder"}))
        << read_file(trace);
}

// Where the kernel or the file system refuses the atomic no-replace rename
// (an old kernel or a seccomp sandbox: ENOSYS; a file system without the
// flag: EINVAL), the stand-in takes a hard link; where there are no hard
// links either, it claims the new name first. Every way renames the folder
// and still never replaces a taken name.
struct RefusedWayCase {
    const char* title;
    const char* inject;
};

void PrintTo(const RefusedWayCase& c, std::ostream* os) { *os << c.title; }

class NativeRenamingWithoutReplacing : public NativeRun,
                                       public testing::WithParamInterface<RefusedWayCase> {};

TEST_P(NativeRenamingWithoutReplacing, TakesEveryWayWhereTheOneBeforeIsRefused)
{
    if (!fault_injection_ready()) {
        return;
    }
    write_pairs(3);
    write(".3.out", "taken");
    RunOptions options;
    options.wrapper = under_strace(std::string("-o /dev/null ") + GetParam().inject);
    const RunResult result = run("3", options);
    EXPECT_EQ(result.status, 1) << result.errors;
    EXPECT_EQ(lines_of(result.errors),
              (std::vector<std::string>{
                  "ren: test3.out was not renamed to .3.out: the new name is already taken",
                  "ren: not renamed: 1 of 6 files"}));
    Folder expected = converted_folder(3);
    expected[".3.out"] = "taken";
    expected["test3.out"] = "output of 3";
    EXPECT_EQ(folder(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, NativeRenamingWithoutReplacing,
    testing::Values(
        RefusedWayCase{"no renameat2", "-e inject=renameat2:error=ENOSYS"},
        RefusedWayCase{"no RENAME_NOREPLACE", "-e inject=renameat2:error=EINVAL"},
        RefusedWayCase{"no hard links (EPERM)",
                       "-e inject=renameat2:error=EINVAL -e inject=linkat:error=EPERM"},
        RefusedWayCase{"no hard links (EOPNOTSUPP)",
                       "-e inject=renameat2:error=EINVAL -e inject=linkat:error=EOPNOTSUPP"},
        RefusedWayCase{"no linkat",
                       "-e inject=renameat2:error=ENOSYS -e inject=linkat:error=ENOSYS"},
        RefusedWayCase{"too many links",
                       "-e inject=renameat2:error=EINVAL -e inject=linkat:error=EMLINK"}),
    ByTitle());

// A file system with no permission bits to set answers fchmod with ENOSYS or
// EOPNOTSUPP, and one with nothing to flush answers fsync with EINVAL,
// ENOSYS or EOPNOTSUPP: the old ".info" is replaced and the folder renamed
// all the same. Any other error of either stops the run.
struct FileSystemCase {
    const char* title;
    const char* call;
    const char* error;
    int status;
};

void PrintTo(const FileSystemCase& c, std::ostream* os) { *os << c.title; }

class NativeFileSystemThatLacksAStep : public NativeRun,
                                       public testing::WithParamInterface<FileSystemCase> {};

TEST_P(NativeFileSystemThatLacksAStep, StillHasItsInfoFileReplaced)
{
    if (!fault_injection_ready()) {
        return;
    }
    const FileSystemCase& c = GetParam();
    write_pairs(2);
    write(".info", "old info");
    const Folder before = folder();
    RunOptions options;
    options.wrapper =
        under_strace(std::string("-o /dev/null -e inject=") + c.call + ":error=" + c.error);
    const RunResult result = run("2", options);
    EXPECT_EQ(result.status, c.status) << result.errors;
    if (c.status == 0) {
        EXPECT_EQ(result.errors, "");
        EXPECT_EQ(folder(), converted_folder(2));
    } else {
        EXPECT_EQ(result.errors, "ren: could not write the info file .info: Input/output "
                                 "error; no file was renamed\n");
        EXPECT_EQ(folder(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Errors, NativeFileSystemThatLacksAStep,
    testing::Values(FileSystemCase{"fchmod ENOSYS", "fchmod", "ENOSYS", 0},
                    FileSystemCase{"fchmod EOPNOTSUPP", "fchmod", "EOPNOTSUPP", 0},
                    FileSystemCase{"fchmod EIO", "fchmod", "EIO", 2},
                    FileSystemCase{"fsync EINVAL", "fsync", "EINVAL", 0},
                    FileSystemCase{"fsync ENOSYS", "fsync", "ENOSYS", 0},
                    FileSystemCase{"fsync EOPNOTSUPP", "fsync", "EOPNOTSUPP", 0},
                    FileSystemCase{"fsync EIO", "fsync", "EIO", 2}),
    ByTitle());

// A sample.in that is a dangling link, renamed to .1.in by something else
// while the run waits at its rename: the rename fails for want of the old
// name, and the file is judged by its own names without following the
// link, which points nowhere: it got its new name meanwhile. The other
// mover runs one second in; the run's first rename is held for two.
TEST_F(NativeRun, ADanglingLinkRenamedMeanwhileIsJudgedWithoutFollowingIt)
{
    if (!fault_injection_ready()) {
        return;
    }
    fs::create_symlink("nowhere", folder_ / "sample.in");
    write("sample.out", "output of 1");
    RunOptions options;
    options.program =
        "sh -c " +
        quoted_for_shell("(sleep 1; mv sample.in .1.in) & " +
                         under_strace("-o /dev/null -e trace=renameat2 "
                                      "-e inject=renameat2:delay_enter=2000000:when=1") +
                         " " + setting("REN_PROGRAM") + "; status=$?; wait; exit $status");
    const RunResult result = run("1", options);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(lines_of(result.errors),
              (std::vector<std::string>{
                  "ren: 1 of 2 files got its new name during the run from something else"}));
    EXPECT_EQ(folder(), (Folder{{".1.in", "link to nowhere"},
                                {".1.out", "output of 1"},
                                {".info", info_text("1")}}));
}

// An undo that has given every file its old name back ends with the
// removal of ".info" (glibc's remove() unlinks by the one call or the
// other), and ends as that removal did. One that cannot remove it has not
// done all it set out to do: it says so, keeps ".info", and exits 1. One
// that finds it gone (another undo removed it meanwhile) has the end it set
// out to reach: no line, and status 0; its removal is held for three
// seconds, and the other remover takes ".info" half a second after the undo
// has given test2.out, its last file, back.
struct InfoRemovalCase {
    const char* title;
    const char* injected;  // strace's options for the undo's removal
    const char* meanwhile; // a command run beside the undo, or empty
    int status;
    std::vector<std::string> lines;
    bool info_kept;
};

void PrintTo(const InfoRemovalCase& c, std::ostream* os) { *os << c.title; }

class NativeUndoRemovingTheInfoFile : public NativeRun,
                                      public testing::WithParamInterface<InfoRemovalCase> {};

TEST_P(NativeUndoRemovingTheInfoFile, EndsAsItsRemovalDid)
{
    if (!fault_injection_ready()) {
        return;
    }
    const InfoRemovalCase& c = GetParam();
    write_pairs(2);
    const Folder before = folder();
    ASSERT_EQ(run("2").status, 0);
    const std::string beside = *c.meanwhile == '\0' ? "" : std::string("(") + c.meanwhile + ") & ";
    RunOptions options;
    options.program = "sh -c " + quoted_for_shell(beside + under_strace(c.injected) + " " +
                                                  setting("REN_PROGRAM") +
                                                  " --undo; status=$?; wait; exit $status");
    const RunResult result = run("", options);
    EXPECT_EQ(result.status, c.status) << result.errors;
    EXPECT_EQ(program_lines(result), c.lines);
    Folder expected = before;
    if (c.info_kept) {
        expected[".info"] = info_text("2");
    }
    EXPECT_EQ(folder(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Removals, NativeUndoRemovingTheInfoFile,
    testing::Values(
        InfoRemovalCase{"cannot remove it: says so and exits one",
                        "-o /dev/null -e inject=unlink,unlinkat:error=EACCES",
                        "",
                        1,
                        {"ren: could not remove the info file .info: Permission denied"},
                        true},
        InfoRemovalCase{"finds it gone: ends zero",
                        "-o /dev/null -e trace=unlink,unlinkat "
                        "-e inject=unlink,unlinkat:delay_enter=3000000",
                        "i=0; while [ ! -e test2.out ] && [ $i -lt 600 ]; do sleep 0.05; "
                        "i=$((i+1)); done; sleep 0.5; rm -f .info",
                        0,
                        {},
                        false}),
    ByTitle());

} // namespace
