// Times whole processes of ren and of the floor, in turn, on fresh folders,
// and prints a table of medians and their ratio for each size of folder
// (one of them in Polygon's layout, both told --from polygon).
// Then ren overtaken by another run against ren alone: held (by ptrace) just
// after its reading of the folder while another ren renames every file, so
// that every rename of its own fails, and timed less the hold; an undo
// against the run it takes back; and a contest of twelve task folders in one
// call against a call a folder.
//   harness REN FLOOR WORK_DIR [SCALE [ROW]]
// SCALE multiplies the number of runs of every row (default 1); ROW, when
// given, keeps only the rows whose title contains it. Every run's
// outcome is checked: all renamed with exit status 0; where every new name
// but the sample's is taken, every other file reported with exit status 1
// and the same lines from both programs; and in a folder renamed already, nothing changed, exit
// status 0.

#include "files.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <csignal>
#include <functional>

#include <fcntl.h>
#include <sched.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The folder a row starts from.
enum class Start {
    old_names,   // every pair under its old names
    names_taken, // every old name, and every new name but the sample pair's taken: every
                 // rename but two fails (with none to succeed, the run is refused)
    renamed,     // every pair under its new names, and ".info": a finished folder
};

struct Row {
    const char* title;
    int pairs;
    Start start;
    int runs;
    // The layout both programs are told the old names are in (--from; the
    // folder is made in Polygon's), or none: the plain one.
    const char* from = nullptr;
};

// A Polygon name's number, four digits: 0001 and 0001.a. The floor spells
// them so too.
std::string polygon_number(int pair)
{
    std::string digits = std::to_string(pair);
    return std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
}

// The arguments a row gives both programs.
std::vector<std::string> arguments_of(const Row& row)
{
    if (row.from == nullptr) {
        return {};
    }
    return {"--from", row.from};
}

[[noreturn]] void fail(const std::string& why)
{
    std::fprintf(stderr, "harness: %s\n", why.c_str());
    std::exit(1);
}

void touch(const fs::path& path)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0 || close(fd) != 0) {
        fail("cannot create " + path.string());
    }
}

void prepare(const fs::path& folder, const Row& row)
{
    fs::remove_all(folder);
    fs::create_directory(folder);
    if (row.from != nullptr) {
        for (int k = 1; k <= row.pairs; ++k) {
            touch(folder / polygon_number(k));
            touch(folder / (polygon_number(k) + ".a"));
        }
    } else if (row.start != Start::renamed) {
        touch(folder / "sample.in");
        touch(folder / "sample.out");
        for (int k = 2; k <= row.pairs; ++k) {
            touch(folder / ("test" + std::to_string(k) + ".in"));
            touch(folder / ("test" + std::to_string(k) + ".out"));
        }
    }
    if (row.start != Start::old_names) {
        for (int k = row.start == Start::names_taken ? 2 : 1; k <= row.pairs; ++k) {
            touch(folder / ("." + std::to_string(k) + ".in"));
            touch(folder / ("." + std::to_string(k) + ".out"));
        }
    }
    if (row.start == Start::renamed) {
        // A finished folder's ".info" holds its count: one that does not
        // is written by the run.
        std::ofstream(folder / ".info") << row.pairs << "\n1000\n";
    }
}

using Clock = std::chrono::steady_clock;

double nanoseconds(Clock::duration taken)
{
    return std::chrono::duration<double, std::nano>(taken).count();
}

// Runs program in folder with the count on standard input and its reports in
// a file, in a child; with traced, stopped at its start for the caller to
// trace.
pid_t start_run(const std::string& program, const fs::path& folder, const fs::path& input,
                const fs::path& reports, bool traced = false,
                const std::vector<std::string>& arguments = {})
{
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (traced && ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
            _exit(126);
        }
        const int in = open(input.c_str(), O_RDONLY);
        const int err = open(reports.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int out = open("/dev/null", O_WRONLY);
        if (in < 0 || err < 0 || out < 0 || chdir(folder.c_str()) != 0) {
            _exit(127);
        }
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return child;
}

int exit_status_of(pid_t child)
{
    int raw = 0;
    waitpid(child, &raw, 0);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Runs program as start_run does; returns the wall time in nanoseconds.
double timed_run(const std::string& program, const fs::path& folder, const fs::path& input,
                 const fs::path& reports, int& status,
                 const std::vector<std::string>& arguments = {})
{
    const auto start = Clock::now();
    status = exit_status_of(start_run(program, folder, input, reports, false, arguments));
    return nanoseconds(Clock::now() - start);
}

// Runs program as start_run does, traced up to its first call to rename a
// file (".info" moved into place, just after the program read the folder),
// where overtake() runs while it is held; then it goes on untraced. Returns
// the wall time less the hold, in nanoseconds, or a negative value where the
// program cannot be traced.
double held_run(const std::string& program, const fs::path& folder, const fs::path& input,
                const fs::path& reports, int& status, const std::function<void()>& overtake)
{
    const auto start = Clock::now();
    const pid_t child = start_run(program, folder, input, reports, true);
    int raw = 0;
    waitpid(child, &raw, 0);
    if (!WIFSTOPPED(raw) ||
        ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0) {
        kill(child, SIGKILL);
        exit_status_of(child);
        return -1;
    }
    Clock::duration hold{};
    int signal = 0;
    for (;;) {
        ptrace(PTRACE_SYSCALL, child, nullptr, signal);
        signal = 0;
        waitpid(child, &raw, 0);
        if (WIFEXITED(raw) || WIFSIGNALED(raw)) {
            fail(program + " ended before it renamed anything");
        }
        if (WSTOPSIG(raw) != (SIGTRAP | 0x80)) {
            signal = WSTOPSIG(raw) == SIGTRAP ? 0 : WSTOPSIG(raw);
            continue;
        }
        __ptrace_syscall_info call{};
        ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof call, &call);
        if (call.op == PTRACE_SYSCALL_INFO_ENTRY &&
            (call.entry.nr == SYS_rename || call.entry.nr == SYS_renameat ||
             call.entry.nr == SYS_renameat2)) {
            const auto held = Clock::now();
            overtake();
            hold = Clock::now() - held;
            ptrace(PTRACE_DETACH, child, nullptr, 0);
            break;
        }
    }
    status = exit_status_of(child);
    return nanoseconds(Clock::now() - start - hold);
}

void check(const fs::path& folder, const Row& row, int status, const std::string& who)
{
    std::size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (row.start == Start::old_names && name[0] != '.') {
            fail(who + " left " + name + " unrenamed");
        }
        ++entries;
    }
    const bool failing = row.start == Start::names_taken;
    const std::size_t wanted = failing ? 4 * static_cast<std::size_t>(row.pairs) - 1
                                       : 2 * static_cast<std::size_t>(row.pairs) + 1;
    if (entries != wanted || status != (failing ? 1 : 0)) {
        fail(who + ": " + std::to_string(entries) + " entries, exit status " +
             std::to_string(status) + " in " + row.title);
    }
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// How many rounds a row takes at scale: never fewer than three.
int rounds(const Row& row, double scale) { return std::max(3, static_cast<int>(row.runs * scale)); }

// The times of two runs taken in turn, a pair of them each round.
struct PairedTimes {
    std::vector<double> times[2];
    std::vector<double> ratios;

    void add(double first, double second)
    {
        times[0].push_back(first);
        times[1].push_back(second);
        ratios.push_back(first / second);
    }
};

// Prints a table row of the two medians, their ratio, and the median of
// the ratios of the runs taken side by side.
void print_figures(const char* title, const PairedTimes& paired)
{
    const double first = median(paired.times[0]);
    const double second = median(paired.times[1]);
    std::printf("| %s | %.3f ms | %.3f ms | %.3f | %.3f |\n", title, first / 1e6, second / 1e6,
                first / second, median(paired.ratios));
}

// Times ren overtaken by another ren against ren alone, in turn on fresh
// folders, both traced the same way up to their first rename: the one held
// there while the other ren renames every file, the other let go at once.
void time_overtaken_run(const std::string& ren, const fs::path& work, const Row& row, double scale)
{
    const fs::path folder = work / "folder";
    const fs::path input = work / "count";
    const fs::path reports = work / "reports-ren";
    std::ofstream(input) << row.pairs << '\n';
    PairedTimes paired;
    for (int run = 0; run < rounds(row, scale); ++run) {
        double pair[2] = {0, 0};
        for (int turn = 0; turn < 2; ++turn) {
            const int which = (run + turn) % 2; // 0: overtaken, 1: alone
            prepare(folder, row);
            int status = -1;
            pair[which] = held_run(ren, folder, input, reports, status, [&] {
                if (which == 0) {
                    int other = -1;
                    timed_run(ren, folder, input, work / "reports-other", other);
                    if (other != 0) {
                        fail("the run that overtook ended with " + std::to_string(other));
                    }
                }
            });
            if (pair[which] < 0) {
                std::printf("\n(%s: not measured, since ptrace is not allowed here)\n", row.title);
                return;
            }
            check(folder, row, status, which == 0 ? "ren overtaken" : "ren alone");
            if (read_file(reports).find("not renamed") != std::string::npos) {
                fail("ren reported a failure: " + read_file(reports));
            }
        }
        paired.add(pair[0], pair[1]);
    }
    std::printf("\nren overtaken by another run (held just after its reading while another ren "
                "renames every file, the hold left out) against ren alone, both traced up to "
                "their first rename:\n\n"
                "| work | overtaken | alone | overtaken / alone | median of paired ratios |\n"
                "| --- | --- | --- | --- | --- |\n");
    print_figures(row.title, paired);
}

// Times ren --undo of a folder that ren has just renamed against that run,
// in turn on fresh folders: the undo takes each file back, and removes
// ".info".
void time_undo(const std::string& ren, const fs::path& work, const Row& row, double scale)
{
    const fs::path folder = work / "folder";
    const fs::path input = work / "count";
    const fs::path reports = work / "reports-ren";
    std::ofstream(input) << row.pairs << '\n';
    PairedTimes paired;
    for (int run = 0; run < rounds(row, scale); ++run) {
        prepare(folder, row);
        int status = -1;
        const double forward = timed_run(ren, folder, input, reports, status);
        check(folder, row, status, "ren");
        const double back = timed_run(ren, folder, input, reports, status, {"--undo"});
        std::size_t entries = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            entries += entry.path().filename().string()[0] != '.' ? 1 : 0;
        }
        if (status != 0 || entries != 2 * static_cast<std::size_t>(row.pairs) ||
            fs::exists(folder / ".info")) {
            fail("ren --undo did not give the folder back: " + read_file(reports));
        }
        paired.add(back, forward);
    }
    std::printf("\nren --undo of a folder ren has just renamed, against that run:\n\n"
                "| work | undo | run | undo / run | median of paired ratios |\n"
                "| --- | --- | --- | --- | --- |\n");
    print_figures(row.title, paired);
}

// Times ren --auto on a contest of twelve task folders of 50 pairs each, in
// one call, against twelve calls, one a folder, in turn on fresh folders.
void time_contest(const std::string& ren, const fs::path& work, double scale)
{
    const Row task = {"12 folders of 50 pairs", 50, Start::old_names, 100};
    const fs::path contest = work / "contest";
    const fs::path input = work / "no-count";
    const fs::path reports = work / "reports-ren";
    std::ofstream{input};
    fs::create_directories(contest);
    std::vector<std::string> all{"--auto"};
    for (int k = 1; k <= 12; ++k) {
        all.push_back("t" + std::to_string(k));
    }
    const auto prepare_contest = [&] {
        for (int k = 1; k <= 12; ++k) {
            prepare(contest / ("t" + std::to_string(k)), task);
        }
    };
    const auto check_contest = [&](int status) {
        for (int k = 1; k <= 12; ++k) {
            check(contest / ("t" + std::to_string(k)), task, status, "ren --auto");
        }
    };
    PairedTimes paired;
    for (int run = 0; run < rounds(task, scale); ++run) {
        double pair[2] = {0, 0};
        for (int turn = 0; turn < 2; ++turn) {
            const int which = (run + turn) % 2; // 0: one call, 1: a call a folder
            prepare_contest();
            int status = -1;
            if (which == 0) {
                pair[0] = timed_run(ren, contest, input, reports, status, all);
            } else {
                for (int k = 1; k <= 12 && status <= 0; ++k) {
                    pair[1] += timed_run(ren, contest, input, reports, status,
                                         {"--auto", "t" + std::to_string(k)});
                }
            }
            check_contest(status);
        }
        paired.add(pair[0], pair[1]);
    }
    std::printf("\nren --auto on twelve task folders in one call, against a call a folder:\n\n"
                "| work | one call | twelve calls | one / twelve | median of paired ratios |\n"
                "| --- | --- | --- | --- | --- |\n");
    print_figures(task.title, paired);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        fail("usage: harness REN FLOOR WORK_DIR [SCALE [ROW]]");
    }
    const std::string programs[2] = {argv[1], argv[2]};
    const fs::path work = argv[3];
    const double scale = argc > 4 ? std::atof(argv[4]) : 1.0;
    const std::string only = argc > 5 ? argv[5] : "";
    const Row rows[] = {
        {"3 pairs", 3, Start::old_names, 400},
        {"50 pairs", 50, Start::old_names, 300},
        {"1,000 pairs", 1000, Start::old_names, 40},
        {"1,000 pairs, polygon", 1000, Start::old_names, 40, "polygon"},
        {"10,000 pairs", 10000, Start::old_names, 11},
        {"10,000 pairs, every new name but the sample's taken", 10000, Start::names_taken, 11},
        {"10,000 pairs renamed already", 10000, Start::renamed, 40},
        {"100,000 pairs", 100000, Start::old_names, 5},
        {"100,000 pairs renamed already", 100000, Start::renamed, 11},
        {"1,000,000 pairs", 1000000, Start::old_names, 3},
        {"1,000,000 pairs renamed already", 1000000, Start::renamed, 3},
    };
    const Row overtaken = {"5,000 pairs, overtaken", 5000, Start::old_names, 11};
    const Row undone = {"10,000 pairs, undone", 10000, Start::old_names, 11};

    // One processor for the harness and every run, so that neither program
    // gains or loses by where the scheduler puts it.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(0, &one);
    sched_setaffinity(0, sizeof one, &one);

    const fs::path folder = work / "folder";
    const fs::path input = work / "count";
    const fs::path reports[2] = {work / "reports-ren", work / "reports-floor"};

    std::printf("| work | ren | floor | ren / floor | median of paired ratios |\n"
                "| --- | --- | --- | --- | --- |\n");
    for (const Row& row : rows) {
        if (std::string(row.title).find(only) == std::string::npos) {
            continue;
        }
        std::ofstream(input) << row.pairs << '\n';
        PairedTimes paired;
        bool prepared = false;
        for (int run = 0; run < rounds(row, scale); ++run) {
            double pair[2] = {0, 0};
            // Each takes the first turn in every other round.
            for (int turn = 0; turn < 2; ++turn) {
                const int which = (run + turn) % 2;
                // A finished folder is left as it was: it serves every run.
                if (!prepared || row.start != Start::renamed) {
                    prepare(folder, row);
                    prepared = true;
                }
                int status = -1;
                pair[which] = timed_run(programs[which], folder, input, reports[which], status,
                                        arguments_of(row));
                check(folder, row, status, programs[which]);
            }
            paired.add(pair[0], pair[1]);
            if (row.start != Start::old_names && run == 0 &&
                read_file(reports[0]) != read_file(reports[1])) {
                fail("ren and the floor report the failures differently");
            }
        }
        print_figures(row.title, paired);
        std::fflush(stdout);
    }
    if (std::string(overtaken.title).find(only) != std::string::npos) {
        time_overtaken_run(programs[0], work, overtaken, scale);
    }
    if (std::string(undone.title).find(only) != std::string::npos) {
        time_undo(programs[0], work, undone, scale);
    }
    if (std::string("12 folders of 50 pairs").find(only) != std::string::npos) {
        time_contest(programs[0], work, scale);
    }
    return 0;
}
