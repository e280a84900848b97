// Fuzzes whole runs: a folder kept in memory, built from the input, one of
// the interpreters the run meets (exact, joined and judged by names, one
// that cannot be started for some lines, one that answers 0 whatever
// happened, one that copies instead of renaming), and another actor that
// changes the folder before the run's lines. The program's own plan,
// preview, run and reports run against it, and after every run its promises
// are checked against what the folder holds:
//   - no file lost or replaced: every file's content is in the folder exactly
//     once, under the name it had or, for a file of the run, its new name;
//   - the tally equals what the folder holds: a file has its new name when
//     its new name is there and its old one gone; the closing line and the
//     exit status follow;
//   - one failure line for each file of the run without its new name, and
//     none for the others;
//   - where nothing else changes the folder and the interpreter is honest,
//     the preview's commands are the run's, and its exit status the run's;
//   - a second run after one that left every file renamed changes nothing.
//   - where the folder held no new name and nothing else changed it, an undo
//     of a run that left every file renamed gives the folder back as it was.
//
// The input, a byte each, missing bytes read as 0: the count (1 + b % 40);
// the interpreter (b % 5); the joined line's limit (20 + b characters); the
// lines that cannot be started (bits); unrelated names (b % 4, and with bit
// 2 a folder crowded with thousands more, so that a line's files are looked
// up by name rather than read with the folder); the other
// actor's changes (b % 7), three bytes each: before which line (b % 6), what
// (b % 3: renames a file's old name to its new one, removes its old name,
// creates its new name) and which file (b % the run's files); then for each
// file of pairs 1 to count + 2 in the run's order, what is there (b % 16:
// bit 0 its old name, bit 1 its new name, bits 2-3 a near miss of its old
// name: none, leading zeros, other case, none).

#include "listing.hpp"
#include "memory_folder.hpp"
#include "plan.hpp"
#include "platform/rename_command.hpp"
#include "renames.hpp"
#include "report.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The input, read from the front a byte at a time.
struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    unsigned next() { return at < size ? data[at++] : 0; }
};

enum class Kind { exact, joined, joined_not_started, joined_answers_zero, joined_copies };

// A change the other actor makes just before a line of the run.
struct Change {
    std::size_t before_line;
    unsigned what; // 0 renames the old name to the new one, 1 removes the old name, 2 creates the
                   // new name
    RunFile file;
};

// The run's files in order, as numbers: the sample input is 0.
std::uint64_t place(RunFile file)
{
    return 2 * (file.pair - 1) + (file.side == Side::output ? 1 : 0);
}

RunFile file_at(std::uint64_t at)
{
    return RunFile{at / 2 + 1, at % 2 == 0 ? Side::input : Side::output};
}

[[noreturn]] void fault(const std::string& what)
{
    std::fprintf(stderr, "run_fuzz: %s\n", what.c_str());
    std::abort();
}

// The folder in memory, and what the other actor does to it.
struct World {
    MemoryFolder folder;
    Kind kind = Kind::exact;
    std::vector<Change> changes;
    const Plan* plan = nullptr; // once planned: the actor leaves the files left out alone
    bool changed_by_actor = false;
    std::set<std::uint64_t> gone; // contents the actor removed

    // The actor's changes due before this line, to the files whose turn has
    // not come: from first, the line's first file, on.
    void act(std::size_t line, RunFile first)
    {
        for (const Change& change : changes) {
            if (change.before_line != line || place(change.file) < place(first) ||
                (plan != nullptr && before_run(*plan, change.file) == Before::already_renamed)) {
                continue;
            }
            const std::string old_name_of = old_name(change.file);
            const std::string new_name_of = new_name(change.file);
            if (change.what == 0 && folder.has(old_name_of) && !folder.has(new_name_of)) {
                folder.move(old_name_of, new_name_of);
            } else if (change.what == 1 && folder.has(old_name_of)) {
                gone.insert(folder.entries[old_name_of]);
                folder.remove(old_name_of);
            } else if (change.what == 2 && !folder.has(new_name_of)) {
                folder.add(new_name_of);
            } else {
                continue;
            }
            changed_by_actor = true;
        }
    }

    // Sets the folder's interpreter to behave as kind says, with the actor
    // before each line.
    void behave(unsigned not_started)
    {
        folder.exact = kind == Kind::exact;
        folder.gives_identities = kind != Kind::exact;
        folder.always_zero = kind == Kind::joined_answers_zero;
        folder.copies = kind == Kind::joined_copies;
        for (std::size_t line = 0; kind == Kind::joined_not_started && line < 8; ++line) {
            if ((not_started >> line & 1) != 0) {
                folder.lines_not_started.insert(line);
            }
        }
        folder.before_line = [this](MemoryFolder&, std::size_t line, std::string_view text) {
            RenameNames first_names;
            RunName first;
            if (!parse_rename_command(text.substr(0, text.find(command_separator)), first_names) ||
                !parse_run_name(first_names.old_name, false, first)) {
                fault("a line that does not start with a command of the run: " + std::string(text));
            }
            act(line, first.file);
        };
    }
};

// Builds the world from the input, in place: its interpreter and actor keep
// pointers to it.
void build_world(Bytes& in, int& count, World& world)
{
    count = 1 + static_cast<int>(in.next() % 40);
    world.kind = static_cast<Kind>(in.next() % 5);
    world.folder.line_limit = 20 + in.next();
    world.behave(in.next());
    const unsigned others = in.next();
    const unsigned unrelated = others % 4;
    // Names no command of the run can touch, shown but not kept: thousands
    // of them, so that a line's files are looked up by name.
    world.folder.other_names_shown = (others & 4) != 0 ? 5000 : 0;
    const unsigned changes = in.next() % 7;
    const std::uint64_t files = 2 * static_cast<std::uint64_t>(count);
    for (unsigned i = 0; i < changes; ++i) {
        const std::size_t line = in.next() % 6;
        const unsigned what = in.next() % 3;
        world.changes.push_back(Change{line, what, file_at(in.next() % files)});
    }
    for (std::uint64_t at = 0; at < files + 4; ++at) {
        const RunFile file = file_at(at);
        const unsigned state = in.next() % 16;
        if ((state & 1) != 0) {
            world.folder.add(old_name(file));
        }
        if ((state & 2) != 0) {
            world.folder.add(new_name(file));
        }
        const unsigned near = state >> 2;
        std::string miss = old_name(file);
        if (near == 1 && file.pair > 1) {
            miss.insert(4, "0");
            world.folder.add(miss);
        } else if (near == 2) {
            miss[0] = static_cast<char>(miss[0] - 'a' + 'A');
            world.folder.add(miss);
        }
    }
    for (unsigned i = 0; i < unrelated; ++i) {
        world.folder.add("notes" + std::to_string(i) + ".txt");
    }
}

// What a C stream in memory holds once closed.
struct Captured {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* file = open_memstream(&data, &size);
    std::string take()
    {
        std::fclose(file);
        std::string text(data, size);
        std::free(data);
        return text;
    }
};

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// Checks what the folder holds after the run against what it held before.
void check_contents(const World& world, const std::map<std::string, std::uint64_t>& before)
{
    std::map<std::uint64_t, std::string> now;
    for (const auto& [name, content] : world.folder.entries) {
        if (world.folder.copied.count(content) != 0) {
            continue;
        }
        if (!now.emplace(content, name).second) {
            fault("a content under two names: " + name + " and " + now[content]);
        }
    }
    for (const auto& [name, content] : before) {
        if (world.gone.count(content) != 0) {
            continue;
        }
        const auto found = now.find(content);
        if (found == now.end()) {
            fault("the content of " + name + " is lost");
        }
        RunName run;
        const bool may_move = parse_run_name(name, false, run) && run.spelling == Spelling::exact &&
                              run.kind == NameKind::old_name;
        if (found->second != name && !(may_move && found->second == new_name(run.file))) {
            fault(name + " ended up as " + found->second);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Bytes in{data, size};
    int count = 1;
    World world;
    build_world(in, count, world);
    const std::map<std::string, std::uint64_t> before = world.folder.entries;
    const Interpreter interpreter = world.folder.interpreter();
    const Plan plan = plan_run(count, read_listing(interpreter));
    if (plan.decision != Decision::rename) {
        const int status = exit_status(run_end(plan, start_tally(plan)));
        if (status != (plan.decision == Decision::all_renamed_already ? 0 : 2)) {
            fault("a refusal's exit status");
        }
        return 0;
    }
    world.plan = &plan;

    Captured preview;
    const Tally expected = print_preview(preview.file, plan);
    const std::vector<std::string> preview_lines = lines_of(preview.take());
    if (world.folder.entries != before) {
        fault("the preview changed the folder");
    }

    Captured errors;
    const Tally tally = run_renames(plan, interpreter, RunStreams{errors.file});
    report_closing(errors.file, plan, tally);
    const int status = exit_status(run_end(plan, tally));
    const std::vector<std::string> reports = lines_of(errors.take());

    check_contents(world, before);

    // Each file of the run by what the folder holds now.
    std::int64_t with_new = 0;
    std::set<std::string> failed;
    for (std::uint64_t at = 0; at < static_cast<std::uint64_t>(plan.files); ++at) {
        const RunFile file = file_at(at);
        if (world.folder.has(new_name(file)) && !world.folder.has(old_name(file))) {
            ++with_new;
        } else {
            failed.insert(old_name(file));
        }
    }
    if (tally.files != plan.files || with_new_names(tally) != with_new ||
        tally.not_renamed != plan.files - with_new) {
        fault("the tally is not what the folder holds: " + std::to_string(with_new_names(tally)) +
              " with new names and " + std::to_string(tally.not_renamed) +
              " not renamed, but the folder has " + std::to_string(with_new) + " of " +
              std::to_string(plan.files));
    }
    if (status != (with_new == plan.files ? exit_all_renamed : exit_some_not_renamed)) {
        fault("the exit status is " + std::to_string(status));
    }
    std::set<std::string> reported;
    bool closing = false;
    for (const std::string& line : reports) {
        const std::size_t end = line.find(" was not renamed to ");
        if (end != std::string::npos && line.rfind("ren: ", 0) == 0) {
            if (!reported.insert(line.substr(5, end - 5)).second) {
                fault("reported twice: " + line);
            }
        }
        if (line == "ren: not renamed: " + std::to_string(tally.not_renamed) + " of " +
                        std::to_string(tally.files) + " files") {
            closing = true;
        }
    }
    if (reported != failed) {
        fault("the failure lines do not name the files without their new names");
    }
    if (closing != (tally.not_renamed != 0)) {
        fault("the closing line does not count the files not renamed");
    }

    const bool honest = world.kind == Kind::exact || world.kind == Kind::joined;
    if (honest && !world.changed_by_actor) {
        std::vector<std::string> previewed;
        for (const std::string& line : preview_lines) {
            if (line.rfind("ren ", 0) == 0) {
                previewed.push_back(line);
            }
        }
        if (previewed != world.folder.commands) {
            fault("the preview's commands are not the run's");
        }
        if (exit_status(run_end(plan, expected)) != status) {
            fault("the preview's exit status is not the run's");
        }
    }

    if (with_new == plan.files) {
        const std::map<std::string, std::uint64_t> finished = world.folder.entries;
        world.plan = nullptr;
        world.changes.clear();
        const Plan again = plan_run(count, read_listing(interpreter));
        if (again.decision != Decision::all_renamed_already ||
            exit_status(run_end(again, start_tally(again))) != exit_all_renamed) {
            fault("a second run of a finished folder would not change nothing");
        }
        if (world.folder.entries != finished) {
            fault("a second run changed the folder");
        }
        // Where the folder held no new name before the run, and nothing
        // but the run changed it, an undo gives it back as it was.
        const bool numbered_before =
            std::any_of(before.begin(), before.end(), [](const auto& entry) {
                RunName found;
                return parse_run_name(entry.first, false, found) &&
                       found.kind == NameKind::new_name;
            });
        if (honest && !world.changed_by_actor && !numbered_before) {
            Captured undo_errors;
            const Plan undo = plan_undo(read_listing(interpreter, Direction::back));
            const Tally undone = run_renames(undo, interpreter, RunStreams{undo_errors.file});
            const std::string undo_lines = undo_errors.take();
            if (undo.decision != Decision::rename || undone.not_renamed != 0 ||
                exit_status(run_end(undo, undone)) != exit_all_renamed) {
                fault("the undo of a finished run failed: " + undo_lines);
            }
            if (world.folder.entries != before) {
                fault("the undo did not give the folder back as it was");
            }
        }
    }
    return 0;
}
