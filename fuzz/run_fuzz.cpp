// Fuzzes whole runs: folders kept in memory, built from the input, each
// with one of the interpreters the run meets (exact as the stand-in, joined
// and judged by names as cmd, one that cannot be started for some lines, one
// that answers 0 whatever happened, one that copies instead of renaming),
// and another actor that changes the folder before the run's lines. The
// program's own plan, offer, preview, run, undo, check and reports run
// against them, one folder or several in turn as a contest, their old names
// in the plain layout (sample.in, testK.in) or in one of --from (polygon: K,
// K.a; numbered: K.in, K.out or K.ans; padded or not), and after every run
// its promises are checked against what the folders hold:
//   - no file lost or replaced: every file's content is in the folder exactly
//     once, under the name it had or, for a file of the run, its new name;
//   - a folder that holds a file's old name in two spellings the run takes
//     (1.in and 01.in) is refused before anything changes;
//   - the tally equals what the folder holds: a file has its new name when
//     its new name is there and its old one gone; the closing line (or the
//     interrupted line) and the exit status follow;
//   - one failure line for each file of the run without its new name, and
//     none for the others;
//   - where nothing else changes the folder and the interpreter is honest,
//     the preview's commands are the run's, and its exit status the run's;
//     the same for an undo and its preview; and every file whose old name
//     was there and new name free has its new name: each command names its
//     file as the folder spells it;
//   - a run that ends 0 leaves a folder the check calls ready, where the
//     folder held nothing of the run the run leaves as it is: no name only
//     like the run's and, but with --auto, no name above the count; where
//     every file already had its new name, .info is written for the count
//     unless names above it make the count doubtful, and the run refuses;
//   - the check calls a folder ready exactly where it is in the judge's
//     layout: .info holds K, every new name of pairs 1 to K is a regular
//     file there, and no other name of a run is there;
//   - a second run after one that left every file renamed changes nothing;
//   - where the folder held no new name and nothing else changed it, an undo
//     after a run, whole, failed in part or interrupted, gives the folder
//     back as it was, padded names (--zeros, or a layout's) as the plain
//     ones, and a layout's answers with its first extension (K.out);
//   - over several folders, each folder's outcome in the closing line is
//     what its own end says, and the exit status is made from them: the
//     interruption's where one came, 0 where every folder ended as 0, 2
//     where no folder was changed, otherwise 1; a run that went through but
//     changed nothing is said to have failed; a check over them is 0 where
//     every folder is ready, 2 where every folder is refused, otherwise 1.
//
// The input, a byte each, missing bytes read as 0. First the first folder:
// the count (1 + b % 40); the interpreter (b % 5); the joined line's limit
// (20 + b characters); the lines that cannot be started (bits); unrelated
// names (b % 4, and with bit 2 a folder crowded with thousands more, so that
// a line's files are looked up by name rather than read with the folder);
// the other actor's changes (b % 7), three bytes each: before which line
// (b % 6), what (b % 3: renames a file's old name to its new one, removes its
// old name, creates its new name) and which file (b % the run's files); then
// for each file of pairs 1 to count + 2 in the run's order, what is there
// (b % 16: bit 0 its old name, bit 1 its new name, bits 2-3 a near miss of
// its old name: none, leading zeros, other case, or none and its new name,
// where there, a folder rather than a file; in a layout of --from, bits 4-5
// its old name's leading zeros, bit 6 a numbered answer as K.ans, and the
// near miss of leading zeros is a second spelling of the file: one zero
// more, or with bit 7 for a numbered answer the other extension; other case
// is its extension's). Then the modes: bit 0 --zeros, bit 1 --auto (the
// count each folder offers), bits 2-3 how many folders more, bit 4 an
// interruption, bit 6 without bit 5 a layout of --from for every folder
// (polygon, or with bit 7 numbered; never with --zeros, which the command
// line refuses beside it); then what the first folder's .info holds (b %
// 4: none, the run's count, another count, something no run writes); then,
// with the interruption, during which line of which folder it comes (b % the
// folders, b % 8); then each further folder as the first, with its .info.
// With RUN_FUZZ_INTERPRETER set to "exact" or "joined", every folder's
// interpreter is of that family alone: the stand-in's or cmd's ways.

#include "info_file.hpp"
#include "listing.hpp"
#include "memory_folder.hpp"
#include "plan.hpp"
#include "platform/rename_command.hpp"
#include "renames.hpp"
#include "report.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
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

// What the input made, said with a fault so that it can be reproduced by
// hand: each folder's count, interpreter, .info, the actor's changes and
// names, and the modes.
std::string described;
// The lines the runs wrote so far, said with a fault too.
std::string written;

[[noreturn]] void fault(const std::string& what)
{
    std::fprintf(stderr, "run_fuzz: %s\n%s%s", what.c_str(), described.c_str(), written.c_str());
    std::abort();
}

// What .info holds, as the memory folder keeps it: none, a run's count, or
// something no run writes.
struct Info {
    enum class Kind { absent, count, other } kind = Kind::absent;
    int count = 0;

    bool operator==(const Info& other) const
    {
        return kind == other.kind && (kind != Kind::count || count == other.count);
    }
    bool operator!=(const Info& other) const { return !(*this == other); }
    bool holds(int run_count) const { return kind == Kind::count && count == run_count; }
    InfoReading reading() const
    {
        switch (kind) {
        case Kind::absent:
            return InfoReading{InfoReading::Kind::absent, 0};
        case Kind::count:
            return InfoReading{InfoReading::Kind::count, count};
        case Kind::other:
            break;
        }
        return InfoReading{InfoReading::Kind::other, 0};
    }
};

// How every folder of the start is worked in: never --zeros with a layout
// of --from, as the command line refuses them together.
struct Modes {
    bool zeros = false;
    bool auto_count = false;
    Layout layout = Layout::plain;
};

// How a run forward reads a folder in the modes: with the types, so that a
// name that is no regular file is no name of its file.
Reading forward_reading(const Modes& modes)
{
    return Reading{Direction::forward, modes.zeros, true, modes.layout};
}

// Reads name as the run's name of its file in layout: a new name, or an old
// name as the layout spells it (any spelling: exact, padded, other case).
bool parse_name_in(std::string_view name, Layout layout, RunName& run)
{
    if (layout == Layout::plain || (!name.empty() && name[0] == '.')) {
        return parse_run_name(name, false, run);
    }
    return parse_layout_old_name(name, layout, false, run);
}

// One folder in memory, what the other actor does to it, and what came of
// its run.
struct World {
    MemoryFolder folder;
    Kind kind = Kind::exact;
    int count = 1;                 // the count given, where it is not offered
    Layout layout = Layout::plain; // how its old names are spelt
    // What is there of each file of pairs 1 to count + 2, a byte each, and
    // how many unrelated names: the names are made once the layout is known.
    std::vector<unsigned> states;
    unsigned unrelated = 0;
    std::vector<Change> changes;
    Info info;
    const Plan* plan = nullptr; // once planned: the actor leaves the files left out alone
    bool changed_by_actor = false;
    std::set<std::uint64_t> gone; // contents the actor removed
    // The interruption: it comes during this line, and sets *signalled.
    std::optional<std::size_t> signal_during;
    bool* signalled = nullptr;

    // The actor's changes due before this line, to the files of the run
    // whose turn has not come: from first, the line's first file, on.
    void act(std::size_t line, RunFile first)
    {
        for (const Change& change : changes) {
            if (change.before_line != line || place(change.file) < place(first) ||
                (plan != nullptr && (change.file.pair > last_pair(*plan) ||
                                     before_run(*plan, change.file) == Before::already_renamed))) {
                continue;
            }
            const RunFile file = plan != nullptr
                                     ? file_here(plan->listing, change.file.pair, change.file.side)
                                     : change.file;
            const std::string old_name_of = old_name(file);
            const std::string new_name_of = new_name(file);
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
    // before each line and the interruption during its line.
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
            if (signal_during == line && signalled != nullptr) {
                *signalled = true;
            }
            RenameNames first_names;
            RunName first;
            if (!parse_rename_command(text.substr(0, text.find(command_separator)), first_names) ||
                !parse_name_in(first_names.old_name, layout, first)) {
                fault("a line that does not start with a command of the run: " + std::string(text));
            }
            act(line, first.file);
        };
    }
};

// The interpreter kind the input names, or where RUN_FUZZ_INTERPRETER is
// "exact" or "joined", one of those kinds alone: one run of the fuzzer
// then stays with the stand-in's ways or with cmd's.
Kind kind_of(unsigned byte)
{
    static const char* const only = std::getenv("RUN_FUZZ_INTERPRETER");
    if (only != nullptr && std::strcmp(only, "exact") == 0) {
        return Kind::exact;
    }
    if (only != nullptr && std::strcmp(only, "joined") == 0) {
        return static_cast<Kind>(1 + byte % 4);
    }
    return static_cast<Kind>(byte % 5);
}

// Builds a folder's world from the input, in place: its interpreter and
// actor keep pointers to it. Its names are made by spell_folder, once the
// modes say the layout.
void build_world(Bytes& in, World& world)
{
    world.count = 1 + static_cast<int>(in.next() % 40);
    world.kind = kind_of(in.next());
    world.folder.line_limit = 20 + in.next();
    world.behave(in.next());
    const unsigned others = in.next();
    world.unrelated = others % 4;
    // Names no command of the run can touch, shown but not kept: thousands
    // of them, so that a line's files are looked up by name.
    world.folder.other_names_shown = (others & 4) != 0 ? 5000 : 0;
    const unsigned changes = in.next() % 7;
    const std::uint64_t files = 2 * static_cast<std::uint64_t>(world.count);
    for (unsigned i = 0; i < changes; ++i) {
        const std::size_t line = in.next() % 6;
        const unsigned what = in.next() % 3;
        world.changes.push_back(Change{line, what, file_at(in.next() % files)});
    }
    for (std::uint64_t at = 0; at < files + 4; ++at) {
        world.states.push_back(in.next());
    }
}

// The old name of file as a folder in layout spells it, from its byte:
// bits 4-5 its leading zeros, bit 6 a numbered answer's second extension
// (.ans). The plain layout's names are spelt as the run writes them.
RunFile spelt_in(RunFile file, Layout layout, unsigned state)
{
    file.layout = layout;
    if (layout != Layout::plain) {
        file.zeros = static_cast<std::uint8_t>(state >> 4 & 3);
        file.other_answer = file.side == Side::output &&
                            !row_of(layout).other_answer_extension.empty() && (state & 64) != 0;
    }
    return file;
}

// The old name of file as its layout spells it, written here rather than by
// the program, so that a command that names a file otherwise than the
// folder does shows: K with its zeros, and the layout's extension.
std::string spelt_name(RunFile file)
{
    if (file.layout == Layout::plain) {
        return old_name(file);
    }
    const bool polygon = file.layout == Layout::polygon;
    const char* const extension = file.side == Side::input ? (polygon ? "" : ".in")
                                  : polygon                ? ".a"
                                  : file.other_answer      ? ".ans"
                                                           : ".out";
    return std::string(file.zeros, '0') + std::to_string(file.pair) + extension;
}

// A near miss of file's old name (spelt as it is there) that is its second
// spelling: in the plain layout with leading zeros (test02.in, which only
// --zeros takes); in another, with one more zero (01.in beside 1.in) or,
// for a numbered answer with bit 7 of its byte, with the other extension
// (1.ans beside 1.out). None for the sample, which has no number.
std::optional<std::string> second_spelling(RunFile file, unsigned state)
{
    if (file.layout == Layout::plain) {
        if (file.pair == 1) {
            return std::nullopt;
        }
        return old_name(file).insert(4, "0");
    }
    if (file.side == Side::output && !row_of(file.layout).other_answer_extension.empty() &&
        (state & 128) != 0) {
        file.other_answer = !file.other_answer;
    } else {
        ++file.zeros;
    }
    return spelt_name(file);
}

// A near miss of file's old name in other case: in the plain layout its
// first letter (Test2.in), in another its extension's letters (01.A); none
// for a name without letters (a polygon input).
std::optional<std::string> other_case_spelling(RunFile file)
{
    std::string miss = spelt_name(file);
    if (file.layout == Layout::plain) {
        miss[0] = static_cast<char>(miss[0] - 'a' + 'A');
        return miss;
    }
    const std::size_t dot = miss.find('.');
    if (dot == std::string::npos) {
        return std::nullopt;
    }
    for (std::size_t at = dot + 1; at < miss.size(); ++at) {
        miss[at] = static_cast<char>(miss[at] - 'a' + 'A');
    }
    return miss;
}

// Puts the world's names in its folder, spelt in its layout, and says
// what the folder holds. Each file's byte (b % 16): bit 0 its old name, bit
// 1 its new name, bits 2-3 a near miss of its old name: none, its second
// spelling, other case, or none and its new name, where there, a folder
// rather than a file; in a layout, bits 4-7 as spelt_in and
// second_spelling say.
void spell_folder(World& world)
{
    for (std::uint64_t at = 0; at < world.states.size(); ++at) {
        const unsigned byte = world.states[at];
        const RunFile file = spelt_in(file_at(at), world.layout, byte);
        const unsigned state = byte % 16;
        if ((state & 1) != 0) {
            world.folder.add(spelt_name(file));
        }
        const unsigned near = state >> 2;
        if ((state & 2) != 0) {
            world.folder.add(new_name(file));
            if (near == 3) {
                world.folder.not_files.insert(new_name(file));
            }
        }
        const std::optional<std::string> miss = near == 1   ? second_spelling(file, byte)
                                                : near == 2 ? other_case_spelling(file)
                                                            : std::nullopt;
        if (miss) {
            world.folder.add(*miss);
        }
    }
    for (unsigned i = 0; i < world.unrelated; ++i) {
        world.folder.add("notes" + std::to_string(i) + ".txt");
    }
    static const char* const kinds[] = {"exact", "joined", "joined, some lines not started",
                                        "joined, answers 0", "joined, copies"};
    described += "folder: count " + std::to_string(world.count) + ", interpreter " +
                 kinds[static_cast<int>(world.kind)] + ", line limit " +
                 std::to_string(world.folder.line_limit) + "\n  names:";
    for (const std::string& name : world.folder.names()) {
        described += " " + name + (world.folder.not_files.count(name) != 0 ? "/" : "");
    }
    for (Change& change : world.changes) {
        static const char* const whats[] = {"renames", "removes the old name of",
                                            "creates the new name of"};
        change.file.layout = world.layout;
        described += "\n  before line " + std::to_string(change.before_line) + " the actor " +
                     whats[change.what] + " " + old_name(change.file);
    }
    described += "\n";
}

// The layout the modes' byte chooses: bit 6 without bit 5 a layout of
// --from, polygon or, with bit 7, numbered; otherwise the plain one (so
// that the bits the plain inputs have set there keep it).
Layout layout_of(unsigned mode_bits)
{
    if ((mode_bits & 0x60) != 0x40) {
        return Layout::plain;
    }
    return (mode_bits & 0x80) != 0 ? Layout::numbered : Layout::polygon;
}

// What .info holds before the run, from a byte of the input.
Info info_of(unsigned byte, int count)
{
    switch (byte % 4) {
    case 1:
        return Info{Info::Kind::count, count};
    case 2:
        return Info{Info::Kind::count, count + 1};
    case 3:
        return Info{Info::Kind::other, 0};
    default:
        break;
    }
    return Info{};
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

// The commands among a preview's lines.
std::vector<std::string> previewed_commands(const std::string& preview)
{
    std::vector<std::string> commands;
    for (const std::string& line : lines_of(preview)) {
        if (line.rfind("ren ", 0) == 0) {
            commands.push_back(line);
        }
    }
    return commands;
}

// True where name is a file's old name as a run in the modes takes it: as
// the run writes it, or with leading zeros where --zeros or a layout takes
// them (in a layout, with either answer extension too).
bool is_taken_old_name(const std::string& name, const Modes& modes, RunName& run)
{
    if (modes.layout != Layout::plain) {
        return parse_layout_old_name(name, modes.layout, false, run) &&
               run.spelling != Spelling::other_case;
    }
    return parse_run_name(name, false, run) && run.kind == NameKind::old_name &&
           (run.spelling == Spelling::exact ||
            (modes.zeros && run.spelling == Spelling::leading_zeros));
}

// Checks what the folder holds after the run against what it held before.
void check_contents(const World& world, const std::map<std::string, std::uint64_t>& before,
                    const Modes& modes)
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
        const bool may_move = is_taken_old_name(name, modes, run);
        if (found->second != name && !(may_move && found->second == new_name(run.file))) {
            fault(name + " ended up as " + found->second);
        }
    }
}

// True where the folder and its .info are in the judge's layout: .info
// holds K, every new name of pairs 1 to K is a regular file there, and no
// other name of a run is: no old name in any spelling (of the folder's
// layout too), no new name above K.
bool in_judges_layout(const World& world)
{
    if (world.info.kind != Info::Kind::count) {
        return false;
    }
    const auto last = static_cast<PairNumber>(world.info.count);
    for (PairNumber pair = 1; pair <= last; ++pair) {
        for (const Side side : {Side::input, Side::output}) {
            const std::string name = new_name(RunFile{pair, side});
            if (!world.folder.has(name) || world.folder.not_files.count(name) != 0) {
                return false;
            }
        }
    }
    for (const auto& [name, content] : world.folder.entries) {
        RunName run;
        if (parse_run_name(name, false, run) &&
            (run.kind == NameKind::old_name || run.file.pair > last)) {
            return false;
        }
        if (world.layout != Layout::plain &&
            parse_layout_old_name(name, world.layout, false, run)) {
            return false;
        }
    }
    return true;
}

// How a check of the folder ends, as a check in it alone: refused where it
// holds nothing of any run or a file under two old names, ready or not
// otherwise. Checks that it calls the folder ready exactly where it is in
// the judge's layout.
RunEnd check_folder(World& world, const Modes& modes)
{
    const Interpreter interpreter = world.folder.interpreter();
    Plan any = plan_for_any_count(read_listing(interpreter, forward_reading(modes)));
    if (any.decision == Decision::no_test_files) {
        if (in_judges_layout(world)) {
            fault("the check refuses a folder in the judge's layout");
        }
        return RunEnd{Ending::refused};
    }
    const InfoReading info = world.info.reading();
    const bool ready = any.decision != Decision::ambiguous_names &&
                       check_readiness(any.listing, info.kind == InfoReading::Kind::count
                                                        ? std::optional<int>(info.count)
                                                        : std::nullopt)
                           .ready();
    if (ready != in_judges_layout(world)) {
        fault(ready ? "the check calls ready a folder not in the judge's layout"
                    : "the check calls not ready a folder in the judge's layout");
    }
    if (any.decision == Decision::ambiguous_names) {
        return RunEnd{Ending::refused};
    }
    return RunEnd{ready ? Ending::ready : Ending::not_ready};
}

// What came of one folder's run, for the contest and for what follows it.
struct FolderRun {
    RunEnd end;
    bool begun = true;
    bool interrupted = false;
    bool changed = false;          // the folder or its .info is not what it was before the run
    std::optional<RunEnd> preview; // how its preview ended, where it was made
    std::optional<Plan> plan;      // where the run went on
    std::map<std::string, std::uint64_t> before;
    Info info_before;
};

// The plan of the folder's run as the modes ask: for the count given, or
// for the count the folder offers; none where --auto refuses the folder.
std::optional<Plan> plan_of(World& world, const Interpreter& interpreter, const Modes& modes)
{
    // As the start reads it.
    FolderListing listing = read_listing(interpreter, forward_reading(modes));
    if (!modes.auto_count) {
        return plan_run(world.count, std::move(listing));
    }
    Plan any = plan_for_any_count(std::move(listing));
    if (any.decision == Decision::no_test_files || any.decision == Decision::ambiguous_names) {
        return std::nullopt;
    }
    const Offer offer = offer_for(any.listing);
    if (offer.count == 0) {
        return std::nullopt;
    }
    return plan_run(offer.count, std::move(any.listing));
}

// True where the folder held nothing of a run that the run of plan leaves
// as it is: a run that ends 0 then leaves the folder ready. A count given
// may leave names above it; the count --auto offers covers every name of
// the run. A name only like one of the run's (Test2.in beside test2.in) is
// renamed by no run, whatever the count, and left for the check to name.
bool leaves_nothing_of_the_run(const Plan& plan, const Modes& modes)
{
    return plan.listing.near_misses.empty() && (modes.auto_count || plan.names_above_count == 0);
}

// True where the folder holds a file's old name in two spellings that the
// run takes (1.in and 01.in, 1.out and 1.ans; with --zeros, test2.in and
// test02.in): the run refuses the folder before anything changes.
bool has_two_spellings(const World& world, const Modes& modes)
{
    std::set<std::pair<PairNumber, Side>> files;
    for (const auto& [name, content] : world.folder.entries) {
        RunName run;
        if (is_taken_old_name(name, modes, run) &&
            !files.insert({run.file.pair, run.file.side}).second) {
            return true;
        }
    }
    return false;
}

// Runs in one folder as a start in it would, with the preview first, and
// checks the run's promises in it.
FolderRun run_folder(World& world, const Modes& modes)
{
    FolderRun result;
    result.before = world.folder.entries;
    result.info_before = world.info;
    const std::map<std::string, std::uint64_t>& before = result.before;
    const Interpreter interpreter = world.folder.interpreter();
    const bool two_spellings = has_two_spellings(world, modes);
    std::optional<Plan> planned = plan_of(world, interpreter, modes);
    if (two_spellings && planned && planned->decision != Decision::ambiguous_names) {
        fault("a file with its old name in two spellings is not refused");
    }
    if (!planned) {
        result.end = RunEnd{Ending::refused};
        result.preview = result.end;
        return result;
    }
    result.plan = std::move(planned);
    const Plan& plan = *result.plan;
    if (plan.decision != Decision::rename) {
        // A finished folder: .info is written for the count, as the start
        // does, where it is missing or holds another count and no name of
        // the run lies above the count.
        const FinishedInfo finished =
            plan.decision == Decision::all_renamed_already
                ? finished_info(plan, world.info.kind == Info::Kind::absent,
                                world.info.kind == Info::Kind::count
                                    ? std::optional<int>(world.info.count)
                                    : std::nullopt)
                : FinishedInfo::refused;
        if (finished == FinishedInfo::written) {
            world.info = Info{Info::Kind::count, plan.count};
        }
        result.end = finished == FinishedInfo::refused
                         ? (plan.decision == Decision::all_renamed_already
                                ? RunEnd{Ending::refused}
                                : run_end(plan, start_tally(plan)))
                         : run_end(plan, start_tally(plan), 0, finished == FinishedInfo::written);
        result.preview = result.end;
        result.changed = world.info != result.info_before;
        const int status = exit_status(result.end);
        if (status != (finished != FinishedInfo::refused ? 0 : 2)) {
            fault("a refusal's exit status");
        }
        if (plan.decision == Decision::all_renamed_already && finished == FinishedInfo::refused &&
            plan.names_above_count == 0) {
            fault("a finished folder with nothing above the count is refused");
        }
        if (status == 0 && !in_judges_layout(world) && leaves_nothing_of_the_run(plan, modes)) {
            fault("a run that changes nothing ends 0 in a folder not ready for the judge");
        }
        return result;
    }
    world.plan = &plan;

    Captured preview;
    const Tally expected = print_preview(preview.file, plan, world.info.holds(plan.count));
    const std::string preview_text = preview.take();
    written += "preview:\n" + preview_text;
    const std::vector<std::string> preview_commands = previewed_commands(preview_text);
    const bool info_kept = world.info.holds(plan.count);
    result.preview = run_end(plan, expected, 0, !info_kept);
    if (world.folder.entries != before) {
        fault("the preview changed the folder");
    }

    // .info is written before the first command.
    world.info = Info{Info::Kind::count, plan.count};
    Captured errors;
    const std::size_t commands_before = world.folder.commands.size();
    const Tally tally = run_renames(plan, interpreter, RunStreams{errors.file}, [&world] {
        return world.signalled != nullptr && *world.signalled;
    });
    if (tally.interrupted) {
        report_interrupted(errors.file, tally, "ren", plan.direction);
    } else {
        report_closing(errors.file, plan, tally);
    }
    constexpr int interruption = 143;
    result.end = run_end(plan, tally, interruption, !info_kept);
    result.interrupted = tally.interrupted;
    const int status = exit_status(result.end);
    const std::string report_text = errors.take();
    written += "run:\n";
    for (const std::string& command : world.folder.lines) {
        written += "  line: " + command + "\n";
    }
    written += report_text;
    const std::vector<std::string> reports = lines_of(report_text);
    result.changed = world.folder.entries != before || world.info != result.info_before;

    check_contents(world, before, modes);

    // Each file of the run by what the folder holds now.
    std::int64_t with_new = 0;
    std::set<std::string> failed;
    for (std::uint64_t at = 0; at < static_cast<std::uint64_t>(plan.files); ++at) {
        const RunFile at_file = file_at(at);
        const RunFile file = file_here(plan.listing, at_file.pair, at_file.side);
        if (world.folder.has(new_name(file)) && world.folder.not_files.count(new_name(file)) == 0 &&
            !world.folder.has(old_name(file))) {
            ++with_new;
        } else {
            failed.insert(old_name(file));
        }
    }
    // An interrupted run has not judged the files after its last line,
    // which the actor may have changed.
    const bool all_judged = !tally.interrupted || !world.changed_by_actor;
    if (tally.files != plan.files || (all_judged && with_new_names(tally) != with_new) ||
        (!tally.interrupted && tally.not_renamed != plan.files - with_new)) {
        fault("the tally is not what the folder holds: " + std::to_string(with_new_names(tally)) +
              " with new names and " + std::to_string(tally.not_renamed) +
              " not renamed, but the folder has " + std::to_string(with_new) + " of " +
              std::to_string(plan.files));
    }
    if (tally.interrupted
            ? status != interruption
            : status != (with_new == plan.files ? exit_all_renamed : exit_some_not_renamed)) {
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
                        std::to_string(tally.files) + " files" ||
            line.rfind("ren: interrupted: " + std::to_string(with_new_names(tally)) + " of " +
                           std::to_string(tally.files) + " files have their new names",
                       0) == 0) {
            closing = true;
        }
    }
    if (tally.interrupted
            ? !std::includes(failed.begin(), failed.end(), reported.begin(), reported.end())
            : reported != failed) {
        fault("the failure lines do not name the files without their new names");
    }
    if (closing != (tally.interrupted || tally.not_renamed != 0)) {
        fault("the closing line does not count the files not renamed");
    }

    const bool honest = world.kind == Kind::exact || world.kind == Kind::joined;
    if (honest && !world.changed_by_actor && !tally.interrupted) {
        const std::vector<std::string> ran(world.folder.commands.begin() +
                                               static_cast<std::ptrdiff_t>(commands_before),
                                           world.folder.commands.end());
        if (preview_commands != ran) {
            fault("the preview's commands are not the run's");
        }
        if (exit_status(*result.preview) != status) {
            fault("the preview's exit status is not the run's");
        }
        // Each command names its file as the folder spells it: every file
        // whose old name was there and new name free has its new name.
        for (std::uint64_t at = 0; at < static_cast<std::uint64_t>(plan.files); ++at) {
            const RunFile file = file_here(plan.listing, file_at(at).pair, file_at(at).side);
            if (before_run(plan, file) == Before::to_rename && failed.count(old_name(file)) != 0) {
                fault(old_name(file) + " was free to rename, but was not renamed");
            }
        }
    }

    // A run that ends 0 leaves the folder ready, where it held nothing of
    // the run that the run leaves as it is.
    if (status == exit_all_renamed && !in_judges_layout(world) &&
        leaves_nothing_of_the_run(plan, modes)) {
        fault("a run that ends 0 leaves a folder not ready for the judge");
    }
    return result;
}

// After the run: a second run of a finished folder changes nothing.
void run_again(World& world, const FolderRun& run, const Modes& modes)
{
    if (!run.plan || run.plan->decision != Decision::rename || run.end.ending != Ending::planned ||
        run.end.not_renamed != 0) {
        return;
    }
    world.plan = nullptr;
    world.changes.clear();
    world.signal_during.reset();
    const Interpreter interpreter = world.folder.interpreter();
    const std::map<std::string, std::uint64_t> finished = world.folder.entries;
    const Plan again = plan_run(run.plan->count, read_listing(interpreter, forward_reading(modes)));
    if (again.decision != Decision::all_renamed_already ||
        exit_status(run_end(again, start_tally(again))) != exit_all_renamed) {
        fault("a second run of a finished folder would not change nothing");
    }
    if (world.folder.entries != finished) {
        fault("a second run changed the folder");
    }
}

// Undoes the folder as --undo in it alone would, with its preview first.
// Where the run went on in a folder that held no new name, nothing but the
// run changed it and the interpreter is honest, checks that the undo gives
// it back as it was, padded names as the plain ones, and that its preview's
// commands and status are the undo's. Returns how it ended, for a contest of
// undos.
FolderRun undo_folder(World& world, const FolderRun& run, const Modes& modes)
{
    FolderRun result;
    result.before = world.folder.entries;
    result.info_before = world.info;
    world.plan = nullptr;
    world.changes.clear();
    world.signal_during.reset();
    const bool honest = world.kind == Kind::exact || world.kind == Kind::joined;
    const bool numbered_before =
        std::any_of(run.before.begin(), run.before.end(), [](const auto& entry) {
            RunName found;
            return parse_run_name(entry.first, false, found) && found.kind == NameKind::new_name;
        });
    const bool compared = honest && !world.changed_by_actor && run.plan &&
                          run.plan->decision == Decision::rename && !numbered_before;
    // What the folder held before the run, the old names it renamed as the
    // undo gives them: padded ones (--zeros, or a layout's) with plain
    // numbers, a layout's answers with its first extension (K.out).
    std::map<std::string, std::uint64_t> expected;
    for (const auto& [name, content] : run.before) {
        RunName found;
        const bool renamed = is_taken_old_name(name, modes, found) &&
                             world.folder.has(new_name(found.file)) &&
                             world.folder.entries.at(new_name(found.file)) == content;
        found.file.zeros = 0;
        found.file.other_answer = false;
        expected[renamed ? spelt_name(found.file) : name] = content;
    }
    const Interpreter interpreter = world.folder.interpreter();
    const Plan undo =
        plan_undo(read_listing(interpreter, Reading{Direction::back, false, true, modes.layout}));
    if (undo.decision != Decision::rename) {
        result.end = run_end(undo, start_tally(undo));
        result.preview = result.end;
        // Nothing to undo, or, where the run renamed only padded names and
        // none of them, nothing of a run the undo reads.
        if (compared && ((undo.decision != Decision::all_renamed_already &&
                          undo.decision != Decision::no_test_files) ||
                         world.folder.entries != expected)) {
            fault("an undo after a run that renamed nothing would not change nothing");
        }
        return result;
    }
    Captured preview;
    const Tally foretold = print_preview(preview.file, undo);
    const std::string preview_text = preview.take();
    written += "undo's preview:\n" + preview_text;
    const std::vector<std::string> preview_commands = previewed_commands(preview_text);
    const bool info_removed = world.info.kind == Info::Kind::count;
    result.preview = run_end(undo, foretold, 0, info_removed && foretold.not_renamed == 0);
    const std::size_t commands_before = world.folder.commands.size();
    Captured undo_errors;
    // As the start does, with --zeros given to the undo too.
    const Tally undone = run_renames(undo, interpreter, RunStreams{undo_errors.file});
    const std::string undo_lines = undo_errors.take();
    written += "undo:\n" + undo_lines;
    result.end = run_end(undo, undone);
    // .info goes once every file has its old name, where it holds what a
    // run writes.
    if (undone.not_renamed == 0 && info_removed) {
        world.info = Info{};
        result.end.changed = true;
    }
    result.changed = world.folder.entries != result.before || world.info != result.info_before;
    if (!compared) {
        return result;
    }
    const int status = exit_status(result.end);
    if (undone.not_renamed != 0 || status != exit_all_renamed) {
        fault("the undo after a run failed");
    }
    if (world.folder.entries != expected) {
        fault("the undo did not give the folder back as it was");
    }
    const std::vector<std::string> ran(world.folder.commands.begin() +
                                           static_cast<std::ptrdiff_t>(commands_before),
                                       world.folder.commands.end());
    if (preview_commands != ran) {
        fault("the undo's preview's commands are not the undo's");
    }
    if (exit_status(*result.preview) != status) {
        fault("the undo's preview's exit status is not the undo's");
    }
    return result;
}

// The number the closing line of several folders gives to the folders of
// words ("done", "partly done"), or 0 where it names none.
std::int64_t folders_in_line(const std::string& line, const std::string& words)
{
    for (const char* separator : {": ", ", "}) {
        for (std::size_t at = line.find(separator); at != std::string::npos;
             at = line.find(separator, at + 1)) {
            std::size_t digits = at + std::strlen(separator);
            std::size_t end = digits;
            while (end < line.size() && line[end] >= '0' && line[end] <= '9') {
                ++end;
            }
            if (end > digits && line.compare(end, words.size() + 3, " " + words + " (") == 0) {
                return std::stoll(line.substr(digits, end - digits));
            }
        }
    }
    return 0;
}

// Checks the closing line of several folders against each folder's outcome
// as its own end says.
void check_folders_closing(const std::vector<FolderSummary>& summaries, FoldersWork work,
                           const std::vector<FolderOutcome>& truth)
{
    Captured closing;
    report_folders_closing(closing.file, summaries, work);
    const std::string line = closing.take();
    if (line.rfind("ren: " + std::to_string(summaries.size()) + " folders: ", 0) != 0) {
        fault("the closing line does not count the folders: " + line);
    }
    const std::vector<std::pair<FolderOutcome, std::string>> words = {
        {FolderOutcome::done, "done"},
        {FolderOutcome::partly_done, "partly done"},
        {FolderOutcome::ready, "ready"},
        {FolderOutcome::not_ready, "not ready"},
        {FolderOutcome::failed, "failed"},
        {FolderOutcome::refused, "refused"},
        {FolderOutcome::interrupted, "interrupted"},
        {FolderOutcome::not_begun, "not begun"},
    };
    for (const auto& [outcome, word] : words) {
        const auto all = std::count(truth.begin(), truth.end(), outcome);
        if (folders_in_line(line, word) != all) {
            fault("the closing line does not say " + std::to_string(all) + " " + word + ": " +
                  line);
        }
    }
}

// What a folder's run came to, as its own end and the folder tell.
FolderOutcome outcome_of(const FolderRun& run)
{
    if (!run.begun) {
        return FolderOutcome::not_begun;
    }
    if (run.interrupted) {
        return FolderOutcome::interrupted;
    }
    switch (exit_status(run.end)) {
    case exit_all_renamed:
        return FolderOutcome::done;
    case exit_nothing_changed:
        if (run.changed) {
            fault("a folder refused was changed");
        }
        return FolderOutcome::refused;
    default:
        break;
    }
    return run.changed ? FolderOutcome::partly_done : FolderOutcome::failed;
}

// True where nothing but the run changed the folder and its interpreter is
// honest: then whether the run changed it is known from the folder alone.
bool changed_by_run_alone(const World& world)
{
    return !world.changed_by_actor && (world.kind == Kind::exact || world.kind == Kind::joined);
}

// Checks a contest's closing line and exit status against its folders'
// own ends, and where nothing but the runs changed the folders, that the
// previews' status is the contest's.
void check_contest(const std::vector<std::unique_ptr<World>>& worlds,
                   const std::vector<FolderRun>& runs)
{
    std::vector<RunEnd> ends;
    std::vector<RunEnd> preview_ends;
    std::vector<FolderSummary> summaries;
    std::vector<FolderOutcome> truth;
    bool signal_came = false;
    bool not_begun = false;
    bool any_changed = false;
    bool all_known = true;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const FolderRun& run = runs[i];
        const std::string name = "F" + std::to_string(i + 1);
        FolderOutcome outcome = outcome_of(run);
        const bool known = changed_by_run_alone(*worlds[i]);
        all_known = all_known && known;
        if (!run.begun) {
            // As the start does: a folder not begun has no end of its own.
            summaries.push_back(FolderSummary{name, FolderOutcome::not_begun});
            truth.push_back(outcome);
            not_begun = true;
            signal_came = true;
            continue;
        }
        ends.push_back(run.end);
        preview_ends.push_back(*run.preview);
        summaries.push_back(FolderSummary{name, folder_outcome(run.end)});
        const bool went_through =
            outcome == FolderOutcome::partly_done || outcome == FolderOutcome::failed;
        const FolderOutcome said = summaries.back().outcome;
        if (!known && went_through &&
            (said == FolderOutcome::partly_done || said == FolderOutcome::failed)) {
            // Another actor or an interpreter that copies may have changed
            // the folder where the run did not.
            outcome = said;
        }
        if (said != outcome) {
            fault("folder " + name + "'s outcome is not what its own end says");
        }
        truth.push_back(outcome);
        signal_came = signal_came || run.interrupted;
        any_changed = any_changed || run.changed;
    }
    check_folders_closing(summaries, FoldersWork::run, truth);

    constexpr int interruption = 143;
    const int status = exit_status(folders_end(ends, not_begun ? interruption : 0));
    const bool all_done = std::all_of(truth.begin(), truth.end(),
                                      [](FolderOutcome o) { return o == FolderOutcome::done; });
    const int expected = signal_came ? interruption
                         : all_done  ? exit_all_renamed
                         : !all_known
                             ? (status == exit_nothing_changed ? status : exit_some_not_renamed)
                         : any_changed ? exit_some_not_renamed
                                       : exit_nothing_changed;
    if (status != expected) {
        fault("the contest ends with " + std::to_string(status) + ", not " +
              std::to_string(expected));
    }
    if (all_known && !signal_came && exit_status(folders_end(preview_ends)) != status) {
        fault("the contest's preview's exit status is not the contest's");
    }
}

// Checks the folders as a check over several of them does: each one's end
// as a check in it alone, and the whole 0 where every folder is ready, 2
// where none holds anything of any run, otherwise 1.
void check_all_folders(std::vector<std::unique_ptr<World>>& worlds, const Modes& modes)
{
    std::vector<RunEnd> ends;
    std::vector<FolderSummary> summaries;
    std::vector<FolderOutcome> truth;
    for (std::size_t i = 0; i < worlds.size(); ++i) {
        const RunEnd end = check_folder(*worlds[i], modes);
        ends.push_back(end);
        summaries.push_back(FolderSummary{"F" + std::to_string(i + 1), folder_outcome(end)});
        truth.push_back(end.ending == Ending::refused ? FolderOutcome::refused
                        : end.ending == Ending::ready ? FolderOutcome::ready
                                                      : FolderOutcome::not_ready);
    }
    if (worlds.size() < 2) {
        return;
    }
    check_folders_closing(summaries, FoldersWork::run, truth);
    const int status = exit_status(folders_end(ends));
    const int expected = std::all_of(truth.begin(), truth.end(),
                                     [](FolderOutcome o) { return o == FolderOutcome::ready; })
                             ? exit_all_renamed
                         : std::all_of(truth.begin(), truth.end(),
                                       [](FolderOutcome o) { return o == FolderOutcome::refused; })
                             ? exit_nothing_changed
                             : exit_some_not_renamed;
    if (status != expected) {
        fault("a check of several folders ends with " + std::to_string(status) + ", not " +
              std::to_string(expected));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Bytes in{data, size};
    described.clear();
    written.clear();
    std::vector<std::unique_ptr<World>> worlds;
    worlds.push_back(std::make_unique<World>());
    build_world(in, *worlds[0]);
    const unsigned mode_bits = in.next();
    const Layout layout = layout_of(mode_bits);
    const Modes modes{layout == Layout::plain && (mode_bits & 1) != 0, (mode_bits & 2) != 0,
                      layout};
    const std::size_t folders = 1 + (mode_bits >> 2 & 3);
    const bool interrupted = (mode_bits & 16) != 0;
    worlds[0]->info = info_of(in.next(), worlds[0]->count);
    bool signalled = false;
    std::size_t signal_folder = 0;
    std::size_t signal_line = 0;
    if (interrupted) {
        signal_folder = in.next() % folders;
        signal_line = in.next() % 8;
    }
    for (std::size_t i = 1; i < folders; ++i) {
        worlds.push_back(std::make_unique<World>());
        build_world(in, *worlds[i]);
        worlds[i]->info = info_of(in.next(), worlds[i]->count);
    }
    if (interrupted) {
        worlds[signal_folder]->signal_during = signal_line;
    }
    for (const auto& world : worlds) {
        world->layout = layout;
        spell_folder(*world);
    }
    described += std::string("modes:") + (modes.zeros ? " --zeros" : "") +
                 (layout != Layout::plain ? " --from " + std::string(row_of(layout).name) : "") +
                 (modes.auto_count ? " --auto" : "") + ", " + std::to_string(folders) + " folders";
    for (const auto& world : worlds) {
        const Info& info = world->info;
        described += info.kind == Info::Kind::absent ? ", no .info"
                     : info.kind == Info::Kind::other
                         ? ", .info holds no count"
                         : ", .info holds " + std::to_string(info.count);
    }
    if (interrupted) {
        described += ", interrupted during line " + std::to_string(signal_line) + " of folder " +
                     std::to_string(signal_folder + 1);
    }
    described += "\n";
    for (const auto& world : worlds) {
        world->signalled = &signalled;
        // Whatever the folder holds before any run, the check's answer is
        // its layout.
        check_folder(*world, modes);
    }

    std::vector<FolderRun> runs;
    for (const auto& world : worlds) {
        if (signalled) {
            FolderRun not_begun;
            not_begun.begun = false;
            runs.push_back(std::move(not_begun));
            continue;
        }
        runs.push_back(run_folder(*world, modes));
    }
    if (folders > 1) {
        check_contest(worlds, runs);
    }
    check_all_folders(worlds, modes);
    std::vector<FolderRun> undos;
    for (std::size_t i = 0; i < worlds.size(); ++i) {
        run_again(*worlds[i], runs[i], modes);
        undos.push_back(undo_folder(*worlds[i], runs[i], modes));
    }
    if (folders > 1) {
        check_contest(worlds, undos);
    }
    return 0;
}
