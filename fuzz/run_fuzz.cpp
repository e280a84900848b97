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
#include "plan.hpp"
#include "platform/rename_command.hpp"
#include "renames.hpp"
#include "report.hpp"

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

// The folder in memory: each entry's name and its content, by number.
struct World {
    std::map<std::string, std::uint64_t> entries;
    std::uint64_t last_content = 0;
    Kind kind = Kind::exact;
    std::size_t line_limit = 20;
    unsigned not_started = 0;
    bool crowded = false; // the folder shows thousands of other names too
    std::vector<Change> changes;
    const Plan* plan = nullptr; // once planned: the actor leaves the files left out alone
    bool changed_by_actor = false;
    std::set<std::uint64_t> gone; // contents the actor removed
    std::set<std::uint64_t> copies;
    std::vector<std::string> commands;
    std::size_t lines = 0;

    std::uint64_t add(const std::string& name)
    {
        entries[name] = ++last_content;
        return last_content;
    }

    bool has(const std::string& name) const { return entries.count(name) != 0; }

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
            if (change.what == 0 && has(old_name_of) && !has(new_name_of)) {
                entries[new_name_of] = entries[old_name_of];
                entries.erase(old_name_of);
            } else if (change.what == 1 && has(old_name_of)) {
                gone.insert(entries[old_name_of]);
                entries.erase(old_name_of);
            } else if (change.what == 2 && !has(new_name_of)) {
                add(new_name_of);
            } else {
                continue;
            }
            changed_by_actor = true;
        }
    }

    // One command as the interpreter does it; returns its status.
    int rename(std::string_view command, Failure& failure)
    {
        RenameNames names;
        if (!parse_rename_command(command, names)) {
            fault("a command the interpreter cannot read: " + std::string(command));
        }
        commands.emplace_back(command);
        const std::string from(names.old_name);
        const std::string to(names.new_name);
        if (!has(from)) {
            failure = Failure::no_such_file;
            return 1;
        }
        if (has(to)) {
            failure = Failure::new_name_taken;
            return 1;
        }
        if (kind == Kind::joined_copies) {
            copies.insert(add(to));
        } else {
            entries[to] = entries[from];
            entries.erase(from);
        }
        return 0;
    }

    LineResult run_line(const char* text)
    {
        const std::size_t line = lines++;
        const std::string_view whole(text);
        RenameNames first_names;
        RunName first;
        if (!parse_rename_command(whole.substr(0, whole.find(command_separator)), first_names) ||
            !parse_run_name(first_names.old_name, false, first)) {
            fault("a line that does not start with a command of the run: " + std::string(whole));
        }
        act(line, first.file);
        if (kind == Kind::joined_not_started && line < 8 && (not_started >> line & 1) != 0) {
            return LineResult{false, 0, Failure::interpreter_not_started, 0, "X", "no"};
        }
        if (kind == Kind::exact) {
            Failure failure = Failure::none;
            const int status = rename(whole, failure);
            return LineResult{true, status, failure, 0, {}, {}};
        }
        int status = 0;
        for (std::size_t at = 0; at <= whole.size();) {
            const std::size_t end = std::min(whole.find(command_separator, at), whole.size());
            Failure ignored = Failure::none;
            status = rename(whole.substr(at, end - at), ignored);
            at = end + command_separator.size();
        }
        return LineResult{
            true, kind == Kind::joined_answers_zero ? 0 : status, Failure::none, 0, {}, {}};
    }

    Interpreter interpreter()
    {
        Interpreter in;
        in.run = [this](const char* line) { return run_line(line); };
        in.list_folder = [this](const NameVisitor& visit) {
            std::vector<std::string_view> names;
            for (const auto& [name, content] : entries) {
                names.push_back(name);
            }
            // Names no command of the run can touch, shown but not kept.
            if (crowded) {
                names.insert(names.end(), 5000, "other.txt");
            }
            visit(NameBatch{names.data(), names.size()});
            return 0;
        };
        in.look_up = [this](const char* name) { return has(name) ? 0 : ENOENT; };
        if (kind != Kind::exact) {
            in.identify = [this](const char* name) -> FileIdentity {
                const auto entry = entries.find(name);
                return entry == entries.end() ? 0 : entry->second;
            };
            in.folder_check = FolderCheck{line_limit};
        }
        return in;
    }
};

World world_from(Bytes& in, int& count)
{
    World world;
    count = 1 + static_cast<int>(in.next() % 40);
    world.kind = static_cast<Kind>(in.next() % 5);
    world.line_limit = 20 + in.next();
    world.not_started = in.next();
    const unsigned others = in.next();
    const unsigned unrelated = others % 4;
    world.crowded = (others & 4) != 0;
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
            world.add(old_name(file));
        }
        if ((state & 2) != 0) {
            world.add(new_name(file));
        }
        const unsigned near = state >> 2;
        std::string miss = old_name(file);
        if (near == 1 && file.pair > 1) {
            miss.insert(4, "0");
            world.add(miss);
        } else if (near == 2) {
            miss[0] = static_cast<char>(miss[0] - 'a' + 'A');
            world.add(miss);
        }
    }
    for (unsigned i = 0; i < unrelated; ++i) {
        world.add("notes" + std::to_string(i) + ".txt");
    }
    return world;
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
    for (const auto& [name, content] : world.entries) {
        if (world.copies.count(content) != 0) {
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
    World world = world_from(in, count);
    const std::map<std::string, std::uint64_t> before = world.entries;
    const Interpreter interpreter = world.interpreter();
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
    if (world.entries != before) {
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
        if (world.has(new_name(file)) && !world.has(old_name(file))) {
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
        if (previewed != world.commands) {
            fault("the preview's commands are not the run's");
        }
        if (exit_status(run_end(plan, expected)) != status) {
            fault("the preview's exit status is not the run's");
        }
    }

    if (with_new == plan.files) {
        const std::map<std::string, std::uint64_t> finished = world.entries;
        world.plan = nullptr;
        world.changes.clear();
        const Plan again = plan_run(count, read_listing(interpreter));
        if (again.decision != Decision::all_renamed_already ||
            exit_status(run_end(again, start_tally(again))) != exit_all_renamed) {
            fault("a second run of a finished folder would not change nothing");
        }
        if (world.entries != finished) {
            fault("a second run changed the folder");
        }
    }
    return 0;
}
