// The end-to-end harness: starting the program under test and reading what
// came of it.

#include "harness.hpp"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs the program under test through a shell or at a pseudo-terminal and hands back its status
// and text, and builds the folders the cases compare with. SetUp makes the scratch folder and the
// test folder inside it; the writers fill the test folder, and run() starts the program there with
// its input, reports and exit status kept in scratch files beside it. Folder contents are made
// from pair numbers, so the same contents can be expected under old or new names. The settings
// read through setting() choose the program and whether Windows line ends, paths and messages are
// expected.
bool on_windows() { return setting("REN_TARGET") == "windows"; }

// The count "3" gives "3\n1000\n", or "3\r\n1000\r\n" for the Windows target.
std::string info_text(const std::string& count)
{
    const std::string end = on_windows() ? "\r\n" : "\n";
    return count + end + "1000" + end;
}

// Expects an absolute path, since the drive is simply put before it: /tmp/a becomes Z:\tmp\a.
std::string windows_path(const fs::path& path)
{
    std::string windows = "Z:" + path.string();
    std::replace(windows.begin(), windows.end(), '/', '\\');
    return windows;
}

// A single quote cannot stand inside single quotes, so each one closes the quoting, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'. Empty text becomes '', which is still
// one argument.
std::string quoted_for_shell(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

bool says(const RunResult& result, const std::string& text)
{
    return result.errors.find(text) != std::string::npos;
}

// For the Windows target only lines that start with "ren: " are kept, so a line that merely
// contains it further in is dropped too. For the native program every line counts, so an
// unexpected one fails the comparison.
std::vector<std::string> program_lines(const RunResult& result)
{
    std::vector<std::string> lines;
    for (const std::string& line : lines_of(result.errors)) {
        if (!on_windows() || line.rfind("ren: ", 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

std::size_t files_with_new_names(const Folder& folder)
{
    std::size_t files = 0;
    for (const auto& [name, content] : folder) {
        // The comparison adds 0 or 1: .1.in and .12.out count, .info and sample.in do not. Only
        // the first character after the dot is looked at.
        files += name.size() > 1 && name[0] == '.' && name[1] >= '0' && name[1] <= '9';
    }
    return files;
}

// The reason comes back as text, empty when faults can be injected. build_reason tells a reason
// that lies in how the program was built from one that lies in the machine, and is set on every
// path, so the caller's starting value does not matter.
std::string why_no_fault_injection(bool& build_reason)
{
    build_reason = true;
    if (on_windows()) {
        return "faults are injected into the native program only";
    }
    if (setting("REN_LINKED_STATIC") != "ON") {
        return "the program is linked dynamically, so its first open and close are not its own";
    }
    build_reason = false;
    if (!strace_works()) {
        return "strace is not installed or may not trace (Debian package strace)";
    }
    return {};
}

// Tracing a trivial command tests both things at once: that strace is there and that it is allowed
// to trace.
bool strace_works() { return std::system("strace -qq -o /dev/null true 2>/dev/null") == 0; }

std::string under_strace(const std::string& options)
{
    // The leak check of AddressSanitizer does not work under a tracer, so it is turned off; the
    // variable is set before strace so that the traced program inherits it.
    return "env ASAN_OPTIONS=detect_leaks=0 strace -qq " + options;
}

bool fault_injection_ready()
{
    bool build_reason = false;
    const std::string why = why_no_fault_injection(build_reason);
    if (why.empty()) {
        return true;
    }
    if (build_reason) {
        // GTEST_SKIP returns from the function it stands in without a value, which a function
        // returning bool cannot do, hence the lambda. It only marks the case as skipped: the
        // caller must itself return when it gets false.
        [&why] { GTEST_SKIP() << why; }();
        return false;
    }
    return skip_unless(false, why);
}

// Every run is bounded in time, so a program that blocks fails the case
// instead of hanging the suite.
constexpr const char* time_bound = "timeout -k 5 120 ";

void RenRun::SetUp()
{
    // A fatal failure in SetUp keeps the case's body from running, so no case starts with an empty
    // command.
    ASSERT_FALSE(setting("REN_PROGRAM").empty()) << "REN_PROGRAM is not set";
    temp_ = std::make_unique<TempFolder>("ren-e2e");
    scratch_ = temp_->path();
    // One level below scratch_, so the files run() keeps there never show up among the files of
    // the test folder.
    folder_ = scratch_ / "tests";
    fs::create_directory(folder_);
}

void RenRun::TearDown() { temp_.reset(); }

void RenRun::write(const std::string& name, const std::string& content) const
{
    write_file(folder_ / name, content);
}

void RenRun::write_pairs(int count, int first) const
{
    // A first pair below 1 is raised to 1, so pairs are never numbered 0 or less.
    write_all(pairs_with_old_names(count, std::max(first, 1)));
}

// Calls spelt twice for each pair, with false for the input's name and true for the output's. The
// contents depend on the number alone, so a comparison after a run shows whether each content
// reached its own new name. A first above count gives an empty folder.
Folder pairs_named(int count, const PairSpelling& spelt, int first)
{
    Folder folder;
    for (int k = first; k <= count; ++k) {
        folder[spelt(k, false)] = "input of " + std::to_string(k);
        folder[spelt(k, true)] = "output of " + std::to_string(k);
    }
    return folder;
}

Folder pairs_with_old_names(int count, int first)
{
    return pairs_named(
        count,
        [](int pair, bool answer) {
            return (pair == 1 ? "sample" : "test" + std::to_string(pair)) +
                   (answer ? ".out" : ".in");
        },
        first);
}

// Pair 2 is test02.in and pair 10 is test10.in, while pair 1 stays sample.in. The contents are
// those of the unpadded pairs, so converted_folder() serves as the expected result here too.
Folder padded_pairs(int count)
{
    return pairs_named(count, [](int pair, bool answer) {
        const std::string zero = pair < 10 ? "0" : "";
        return (pair == 1 ? "sample" : "test" + zero + std::to_string(pair)) +
               (answer ? ".out" : ".in");
    });
}

void write_folder(const fs::path& folder, const Folder& files)
{
    fs::create_directories(folder);
    for (const auto& [name, content] : files) {
        write_file(folder / name, content);
    }
}

Folder pairs_with_new_names(int count, int first)
{
    return pairs_named(
        count,
        [](int pair, bool answer) {
            return "." + std::to_string(pair) + (answer ? ".out" : ".in");
        },
        first);
}

Folder converted_folder(int count)
{
    Folder folder = pairs_with_new_names(count);
    folder[".info"] = info_text(std::to_string(count));
    return folder;
}

// For a test2.in that kept its old name, kept holds "test2.in" and gone holds ".2.in". Removal
// comes first, so a name in both lists ends up with its content from before. A kept name that
// before lacks throws out_of_range.
Folder converted_except(int count, const Folder& before, const std::vector<std::string>& kept,
                        const std::vector<std::string>& gone)
{
    Folder folder = converted_folder(count);
    for (const std::string& name : gone) {
        folder.erase(name);
    }
    for (const std::string& name : kept) {
        folder[name] = before.at(name);
    }
    return folder;
}

// The command that starts the program as an ordinary user. Run as such a
// user, the tests need nothing more; as root they need a way down to one,
// which REN_UNPRIVILEGED_PROGRAM gives (the wine runner sets it up), or, for
// the native program, setpriv with a copy of the program that user may run.
// Empty when there is none.
std::string RenRun::unprivileged_program() const
{
    if (geteuid() != 0) {
        return setting("REN_PROGRAM");
    }
    if (!setting("REN_UNPRIVILEGED_PROGRAM").empty()) {
        return setting("REN_UNPRIVILEGED_PROGRAM");
    }
    if (on_windows() || std::system("command -v setpriv >/dev/null") != 0) {
        return {};
    }
    const fs::path copy = scratch_ / "ren";
    fs::copy_file(setting("REN_PROGRAM"), copy, fs::copy_options::overwrite_existing);
    // Clearing the groups matters as much as changing the user: the supplementary groups of root
    // would otherwise stay with the process and could still open files to it.
    return "setpriv --reuid=" + std::to_string(nobody) + " --regid=" + std::to_string(nobody) +
           " --clear-groups -- " + quoted_for_shell(copy.string());
}

// Call it after the files are written: it hands over the folder and the entries directly in it at
// that moment, and nothing deeper. It does nothing when the tests already run as an ordinary user.
void RenRun::give_folder_to_ordinary_user() const
{
    if (geteuid() != 0) {
        return;
    }
    // Passage without listing: the ordinary user must get through scratch_ to reach the test
    // folder and the copy of the program.
    fs::permissions(scratch_,
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    // lchown changes a symbolic link itself, so the target of a link among the test files keeps
    // its owner.
    ASSERT_EQ(lchown(folder_.c_str(), nobody, nobody), 0);
    for (const auto& entry : fs::directory_iterator(folder_)) {
        ASSERT_EQ(lchown(entry.path().c_str(), nobody, nobody), 0);
    }
}

void RenRun::write_all(const Folder& files) const
{
    for (const auto& [name, content] : files) {
        write(name, content);
    }
}

// The rename is counted from 1 among the program's renameat2 calls: SIGINT and 2 give
// "signal=SIGINT:when=2".
std::string signal_at_rename(const std::string& signal, int rename)
{
    return under_strace("-o /dev/null -e trace=renameat2 -e inject=renameat2:signal=" + signal +
                        ":when=" + std::to_string(rename));
}

std::string shown_path(const fs::path& folder)
{
    return on_windows() ? windows_path(folder) : folder.string();
}

std::vector<std::string> lines_about(const std::vector<std::string>& lines, const fs::path& folder)
{
    std::vector<std::string> filled;
    for (std::string line : lines) {
        for (const auto& [mark, value] :
             {std::pair<std::string, std::string>{"{folder}", shown_path(folder)},
              std::pair<std::string, std::string>{"{ren}", on_windows() ? ".\\ren.exe" : "ren"},
              std::pair<std::string, std::string>{"{sep}", on_windows() ? "\\" : "/"}}) {
            // Each search starts again at the front of the line, so a value must not contain its
            // own mark, or the loop would not end. With the folder /tmp/x, "{folder}{sep}.info"
            // becomes "/tmp/x/.info".
            for (std::size_t at = line.find(mark); at != std::string::npos; at = line.find(mark)) {
                line.replace(at, mark.size(), value);
            }
        }
        filled.push_back(line);
    }
    return filled;
}

RunResult RenRun::run(const std::string& input, const RunOptions& options) const
{
    const fs::path in = scratch_ / "stdin";
    const fs::path err = scratch_ / "stderr";
    const fs::path status = scratch_ / "status";
    const fs::path out = scratch_ / "stdout";
    // The temporary stream is closed at the end of this statement, so the whole input is in the
    // file before the shell opens it.
    std::ofstream(in, std::ios::binary) << input;
    // A case may run the program more than once; what an earlier run left must not be read as this
    // one's result.
    fs::remove(err);
    fs::remove(status);
    fs::remove(out);

    std::string program = options.program.empty() ? setting("REN_PROGRAM") : options.program;
    // This takes precedence over options.program. The wrapper then goes in front of whatever was
    // chosen and the arguments go last.
    if (options.unprivileged) {
        program = unprivileged_program();
        EXPECT_FALSE(program.empty()) << "no way to run the program as an ordinary user";
    }
    if (!options.wrapper.empty()) {
        program = options.wrapper + " " + program;
    }
    if (!options.arguments.empty()) {
        program += " " + options.arguments;
    }
    const fs::path start_in = options.start_in.empty() ? folder_ : options.start_in;
    const std::string started = "cd " + quoted_for_shell(start_in.string()) + " && " + time_bound +
                                program + " < " + quoted_for_shell(in.string());
    // The semicolon has the status written even when the folder cannot be entered or the program
    // fails. As echo comes last, the shell itself ends with 0, which is what the check after
    // std::system relies on.
    const std::string status_to = "; echo $? > " + quoted_for_shell(status.string());
    std::string command;
    switch (options.reports) {
    case Reports::to_file:
        command = started + " > " + quoted_for_shell(out.string()) + " 2> " +
                  quoted_for_shell(err.string()) + status_to;
        break;
    case Reports::closed:
        command = started + " 2>&-" + status_to;
        break;
    // Standard error is sent to the pipe before standard output is dropped, so only the reports
    // reach head. The status is taken inside the braces, where it is still the program's and not
    // head's. Once head has its line and exits, later writes meet a pipe without a reader.
    case Reports::first_line_only:
        command = "{ " + started + " 2>&1 >/dev/null" + status_to + "; } | head -n 1 > " +
                  quoted_for_shell(err.string());
        break;
    // The limit is set in a subshell, so it binds the program but not the writing of the status or
    // the cat that collects the reports. Those pass through a pipe, which a file size limit does
    // not touch.
    case Reports::size_limited:
        // SIGXFSZ ignored, so a write past the limit fails with an error
        // that the program must handle, instead of killing it.
        command = "{ (ulimit -f 0; trap '' XFSZ; " + started + " 2>&1 >/dev/null)" + status_to +
                  "; } | cat > " + quoted_for_shell(err.string());
        break;
    // Both streams share one file, so result.output shows their lines in the order they were
    // written.
    case Reports::with_output:
        command = started + " > " + quoted_for_shell(out.string()) + " 2>&1" + status_to;
        break;
    }
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << command;
    RunResult result;
    // No status written means the program never ran to an end.
    if (!(std::istringstream(read_file(status)) >> result.status)) {
        result.status = -1;
    }
    result.errors = read_file(err);
    result.output = read_file(out);
    return result;
}

// Plays the steps in order against a command on a new pseudo-terminal and collects all it shows.
// The parent loop reads the screen, types each step once its text has appeared, and repeats a
// step's keys where it asks for that.
TerminalRun run_at_terminal(const fs::path& folder, const std::string& command,
                            const std::vector<Keystrokes>& steps)
{
    TerminalRun run;
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return run;
    }
    const std::string side = ptsname(terminal);
    const pid_t child = fork();
    if (child == 0) {
        // A new session has no controlling terminal, so the terminal opened next becomes it.
        // Without this, a typed Ctrl-C would not reach the command as a signal.
        setsid();
        const int own = open(side.c_str(), O_RDWR);
        if (own < 0 || chdir(folder.c_str()) != 0) {
            _exit(126);
        }
        dup2(own, 0);
        dup2(own, 1);
        dup2(own, 2);
        close(terminal);
        // The command takes the shell's place: the terminal's Ctrl-C reaches
        // it alone, and its status is the run's.
        const std::string replacing = "exec " + command;
        execl("/bin/sh", "sh", "-c", replacing.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::size_t step = 0;
    std::size_t seen = 0; // where the next step's text is looked for
    // The step typed last, while it is to be typed again, and when.
    const Keystrokes* again = nullptr;
    auto again_at = std::chrono::steady_clock::now();
    const auto type = [&terminal](const std::string& typed) {
        EXPECT_EQ(write(terminal, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    };
    // Searches the whole screen so far from seen on, so a text split over two reads is still
    // found, and one read may set off several steps. Moving seen past each match means that a
    // prompt awaited twice must be shown twice. Typed keys that the terminal echoes are part of
    // the screen too.
    const auto type_due = [&] {
        while (step < steps.size()) {
            const std::size_t at = run.screen.find(steps[step].once_shown, seen);
            if (at == std::string::npos) {
                return;
            }
            seen = at + steps[step].once_shown.size();
            if (steps[step].before_typing) {
                steps[step].before_typing();
            }
            type(steps[step].typed);
            // Points into steps, which outlives the loop. The repeating goes on until a later step
            // is typed or the run ends.
            again = steps[step].again_ms > 0 ? &steps[step] : nullptr;
            if (again != nullptr) {
                again_at =
                    std::chrono::steady_clock::now() + std::chrono::milliseconds(again->again_ms);
            }
            ++step;
        }
    };
    // Before anything is read, so a first step that waits for an empty text is typed at once.
    type_due();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (now > deadline) {
            // Killed so that the waitpid below returns; the status then reads 137, which is 128 +
            // 9.
            kill(child, SIGKILL);
            ADD_FAILURE() << "the run did not end: " << run.screen;
            break;
        }
        if (again != nullptr && now >= again_at) {
            type(again->typed);
            again_at = now + std::chrono::milliseconds(again->again_ms);
        }
        pollfd ready{terminal, POLLIN, 0};
        // Waits at most 100 ms, so the deadline and the repeated typing are still looked after
        // while the program shows nothing.
        if (poll(&ready, 1, 100) <= 0) {
            continue;
        }
        char piece[4096];
        const ssize_t got = read(terminal, piece, sizeof piece);
        if (got <= 0) {
            break; // every holder of the terminal's other side has closed it
        }
        run.screen.append(piece, static_cast<std::size_t>(got));
        type_due();
    }
    close(terminal);
    int raw = 0;
    // Collects the child on every path after the fork. A command ended by Ctrl-C, signal 2, gets
    // the status 130.
    waitpid(child, &raw, 0);
    // Ended by a signal, as a shell shows it: 128 + the signal's number.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
    return run;
}

// googletest finds this by the type of the value and shows these words for it in its messages.
void PrintTo(Reports reports, std::ostream* os)
{
    switch (reports) {
    case Reports::to_file:
        *os << "to a file";
        break;
    case Reports::closed:
        *os << "standard error closed";
        break;
    case Reports::first_line_only:
        *os << "a reader that takes one line";
        break;
    case Reports::size_limited:
        *os << "no file may grow";
        break;
    case Reports::with_output:
        *os << "with the output";
        break;
    }
}
