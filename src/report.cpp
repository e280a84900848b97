// The program's words to its user.

#include "report.hpp"

#include "platform/files.hpp"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Puts plans, outcomes and errors into words and writes them to the streams its callers pass.
// Helpers build the reasons as text; write_line then gathers the pieces of a line in a buffer on
// the stack and writes them out. Messages that go through report get the "ren: " prefix and set
// this flag, which nothing here clears again. Outcome lines and the preview go round report and
// leave the flag alone. So do the count prompt and the progress line, which end without a newline
// and are flushed at once.
bool reported = false;

// The folder the lines are about where one start works in several: each
// line about the run names it first. Empty where there is one folder.
std::string folder_in_lines;

// Counts the closing newline too, so the pieces of a line can fill at most 511 bytes of it.
constexpr std::size_t line_room = 512;

// The standard stream written last. Standard output and standard error are
// buffered each on its own, and may be the same pipe, file or terminal:
// before either is written, what the other holds is written out, so that
// lines come in the order they were made.
std::FILE* written_last = nullptr;

void keep_order_before_writing(std::FILE* to)
{
    if (to != stdout && to != stderr) {
        return;
    }
    std::FILE* other = to == stdout ? stderr : stdout;
    if (written_last == other) {
        std::fflush(other);
    }
    written_last = to;
}

// True for a byte that would drive a terminal rather than be shown: the
// control characters of ASCII and DEL.
bool is_control(unsigned char c) { return c < 0x20 || c == 0x7f; }

// Copies text to out with each control character written as '?', so that
// no name in a line can drive the terminal; the controls 0x80 to 0x9f,
// which UTF-8 writes as 0xc2 and a second byte, count too. Returns how many
// bytes were written, at most text.size().
std::size_t copy_visibly(std::string_view text, char* out)
{
    std::size_t written = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool utf8_control = c == 0xc2 && i + 1 < text.size() &&
                                  static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                                  static_cast<unsigned char>(text[i + 1]) <= 0x9f;
        if (utf8_control) {
            ++i;
        }
        out[written++] = utf8_control || is_control(c) ? '?' : text[i];
    }
    return written;
}

// Adds piece to the line being put together, writing out what the line holds
// first where piece does not fit beside it.
void add_piece(std::FILE* to, char (&line)[line_room], std::size_t& length, std::string_view piece)
{
    if (length + piece.size() + 1 > line_room) {
        if (length != 0) {
            std::fwrite(line, 1, length, to);
            length = 0;
        }
        if (piece.size() + 1 > line_room) {
            std::string visible(piece.size(), '\0');
            visible.resize(copy_visibly(piece, visible.data()));
            std::fwrite(visible.data(), 1, visible.size(), to);
            return;
        }
    }
    length += copy_visibly(piece, line + length);
}

// Writes one line made of prefix and pieces, in one call where it fits: a
// run with many failures writes many lines, and each call on the stream
// costs. With named_folder, the folder the lines are about, where one is
// named, comes after prefix: "ren: t3: ".
void write_line(std::FILE* to, std::string_view prefix,
                std::initializer_list<std::string_view> pieces, bool named_folder = false)
{
    keep_order_before_writing(to);
    char line[line_room];
    std::size_t length = 0;
    add_piece(to, line, length, prefix);
    if (named_folder && !folder_in_lines.empty()) {
        add_piece(to, line, length, folder_in_lines);
        add_piece(to, line, length, ": ");
    }
    for (const std::string_view piece : pieces) {
        add_piece(to, line, length, piece);
    }
    line[length++] = '\n';
    std::fwrite(line, 1, length, to);
}

std::string words_for(Failure failure, const LineResult& line)
{
    switch (failure) {
    case Failure::interpreter_not_started:
        return "the command interpreter could not be started";
    case Failure::folder_not_reached:
        return "the command interpreter could not reach the folder";
    case Failure::folder_unreadable:
        return "the folder could not be read to check it";
    case Failure::no_such_file:
        return "there is no such file";
    case Failure::new_name_taken:
        return "the new name is already taken";
    case Failure::no_sign_of_rename:
        return "the files do not show the rename";
    case Failure::command_not_understood:
        return "the stand-in does not understand the command: " + line.subject;
    case Failure::name_outside_folder:
        return "the stand-in renames only files of the current folder: " + line.subject;
    case Failure::system_error:
        return std::strerror(line.error);
    case Failure::not_a_file:
        return "a name of it is no regular file";
    case Failure::none:
        break;
    }
    return "the command failed";
}

// The why of a file that is not renamed. Where there is no such file but a
// near miss of it (near, where not null), the line names that one instead.
std::string why_text(RunFile file, Direction direction, Failure failure, const LineResult& line,
                     const NearMiss* near, NotAFile standing = {})
{
    if (failure == Failure::not_a_file) {
        const std::string name =
            standing.name_after ? name_after(file, direction) : name_before(file, direction);
        switch (standing.type) {
        case EntryType::folder:
            return name + " is a folder, not a file";
        case EntryType::link:
            return name + " is a link, not a file";
        case EntryType::file:
        case EntryType::unknown:
        case EntryType::other:
            break;
        }
        return name + " is no regular file";
    }
    if (failure == Failure::no_such_file && near != nullptr) {
        return name_before(file, direction) + " is not here; " + near->name + " is" +
               (near->zeros_take_it ? " (--zeros takes it for " + old_name(file) + ")" : "");
    }
    return words_for(failure, line);
}

// "sample.in, test2.in and 3 more", from the first few names of a list of
// all of them.
std::string as_list(const std::vector<std::string>& first, std::int64_t all)
{
    std::string list;
    // How many names the list leaves out; all must be at least first.size(), or the last two names
    // lose their "and".
    const auto more = all - static_cast<std::int64_t>(first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (i > 0) {
            // "and" joins the last two names only when nothing is left out, since otherwise it
            // belongs to the "more" part: a and b of 2 give "a and b", but of 5 they give "a, b
            // and 3 more".
            list += more == 0 && i + 1 == first.size() ? " and " : ", ";
        }
        list += first[i];
    }
    if (more > 0) {
        list += " and " + std::to_string(more) + " more";
    }
    return list;
}

// The options typed that change what a suggested call does, and the
// quoting its folder names take.
SuggestedCalls calls_in_lines;

// A folder's name as it is typed as one argument in a POSIX shell: as it is
// where it holds only characters no shell reads otherwise, or else in single
// quotes, within which nothing is read otherwise, a quote as '\''.
std::string quoted_for_shell(const std::string& name)
{
    const bool plain = !name.empty() &&
                       name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                              "0123456789._-+,/:=@") == std::string::npos;
    if (plain) {
        return name;
    }
    std::string quoted = "'";
    for (const char c : name) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// A folder's name as it is typed as one argument in cmd and in PowerShell
// alike: as it is where it holds only characters neither reads otherwise,
// or else in double quotes; empty where no quoting keeps it as it is in
// both (cmd expands % and ! within double quotes, PowerShell $ and `, and
// neither takes a " within them) or it holds a control character.
std::string quoted_for_cmd_and_powershell(const std::string& name)
{
    const bool unsafe = name.empty() || name.find_first_of("%!^\"$`") != std::string::npos ||
                        std::any_of(name.begin(), name.end(), [](char c) {
                            return is_control(static_cast<unsigned char>(c));
                        });
    if (unsafe) {
        return {};
    }
    const bool plain = name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                              "0123456789._-+/\\:") == std::string::npos;
    return plain ? name : "\"" + name + "\"";
}

// A folder's name as it is typed as one argument of a suggested call; empty
// where it cannot be typed safely, and is left out of the call.
std::string as_typed_argument(const std::string& name)
{
    if (calls_in_lines.windows) {
        return quoted_for_cmd_and_powershell(name);
    }
    const bool control = std::any_of(
        name.begin(), name.end(), [](char c) { return is_control(static_cast<unsigned char>(c)); });
    return control ? std::string() : quoted_for_shell(name);
}

// The first few files of an undo's plan that have nothing to take back, by
// the names they have before it, and how many more.
std::string nothing_to_take_back_text(const Plan& plan)
{
    std::vector<std::string> first;
    for (const RunFile file : plan.nothing_to_take_back_first) {
        first.push_back(name_before(file, plan.direction));
    }
    return as_list(first, plan.files_nothing_to_take_back);
}

std::string above_count_text(const Plan& plan)
{
    std::vector<std::string> first;
    for (const RunFile file : plan.above_count_first) {
        first.push_back(name_before(file, plan.direction));
    }
    // The verb follows above_count, not the number of names listed, which may be smaller. The text
    // stops after the count, so that report_closing can go on with "and left as they are".
    return as_list(first, plan.above_count) + (plan.above_count == 1 ? " is" : " are") +
           " above the count of " + std::to_string(plan.count);
}

// Which names a run in direction gives: "new" going forward, "old" back.
std::string_view names_after(Direction direction)
{
    return direction == Direction::forward ? "new" : "old";
}

// "K of N files", for a count of the run's files.
std::string of_files(std::int64_t some, std::int64_t files)
{
    return std::to_string(some) + " of " + std::to_string(files) + " files";
}

// For a refusal: the near misses here of the run's old names, up to a few
// of each kind, with how they differ; empty when there are none.
std::string near_misses_text(const Plan& plan)
{
    std::string text;
    for (const Spelling spelling : {Spelling::leading_zeros, Spelling::other_case}) {
        const bool zeros = spelling == Spelling::leading_zeros;
        std::vector<std::string> names;
        std::size_t all = 0;
        RunFile first_file;
        bool zeros_take_them = false;
        for (const auto& [key, near] : plan.listing.near_misses) {
            if (key.first > last_pair(plan) || near.spelling != spelling) {
                continue;
            }
            if (all == 0) {
                first_file = file_here(plan.listing, key.first, key.second);
                zeros_take_them = near.zeros_take_it;
            }
            ++all;
            if (names.size() < names_named) {
                names.push_back(near.name);
            }
        }
        if (all == 0) {
            continue;
        }
        const std::string list = as_list(names, static_cast<std::int64_t>(all));
        const bool one = all == 1;
        const char* how =
            zeros ? (one ? ", whose number has leading zeros (the run's names have none: "
                         : ", whose numbers have leading zeros (the run's names have none: ")
                  : (one ? ", which differs from the run's name in case ("
                         : ", which differ from the run's names in case (");
        text += "; the folder holds " + list + how + name_before(first_file, plan.direction) +
                ", not " + names[0] +
                (!zeros_take_them ? ")"
                 : one            ? "; --zeros takes it)"
                                  : "; --zeros takes them)");
    }
    return text;
}

// A pair's two new names, or its two old names as the listing spells them
// (test012.in where --zeros took that name).
std::string pair_names(const FolderListing& listing, RunFile input, NameKind kind)
{
    const RunFile output{input.pair, Side::output};
    if (kind == NameKind::new_name) {
        return new_name(input) + "/" + new_name(output);
    }
    // A file not here under its old name is spelt with its partner's zeros:
    // 03/03.a, not 03/3.a.
    return old_name(file_or_partner_here(listing, input.pair, Side::input)) + "/" +
           old_name(file_or_partner_here(listing, input.pair, Side::output));
}

// Gives the problem without the folder's path, which why_nothing_changes adds after it; empty when
// there is no problem.
std::string folder_problem_text(const FolderLimits& limits)
{
    switch (limits.problem) {
    case FolderProblem::path_unknown:
        return "the folder's path could not be had";
    case FolderProblem::unknown_form:
        return "the command interpreter cannot work in a folder written " + limits.written;
    case FolderProblem::percent_in_path:
        return "the folder's path holds a %, which the command interpreter would read as a "
               "variable when the line names the folder";
    case FolderProblem::letters_beyond_ascii:
        return "the folder's path holds characters the command line to the interpreter cannot "
               "carry";
    case FolderProblem::none:
        break;
    }
    return {};
}

// True where the refusal's line names the folder's path.
bool names_the_folder(Decision decision)
{
    // These must be the decisions for which why_nothing_changes uses its folder argument. One
    // missing here would end its message with an empty path, since why_with_folder then passes an
    // empty string.
    return decision == Decision::no_test_files || decision == Decision::folder_unreachable ||
           decision == Decision::path_too_long;
}

const char* output_name(Output output)
{
    switch (output) {
    case Output::help:
        return "the help";
    case Output::version:
        return "the version";
    case Output::check:
        return "the check's answer";
    case Output::preview:
        break;
    }
    return "the preview";
}

} // namespace

// Tells of messages sent through report; a run that wrote nothing but outcome lines, preview lines
// or progress still gives false.
bool anything_reported() { return reported; }

void report(std::FILE* to, std::initializer_list<std::string_view> pieces)
{
    reported = true;
    write_line(to, "ren: ", pieces, true);
}

void with_folder_in_lines(const std::string& folder, const std::function<void()>& work)
{
    // Put back however work ends, so that no line after it names the folder.
    struct Restore {
        std::string before;
        ~Restore() { folder_in_lines = std::move(before); }
    } restore{std::exchange(folder_in_lines, folder)};
    work();
}

void write_calls_as(const SuggestedCalls& calls) { calls_in_lines = calls; }

namespace {

// The names a prompt offers another way of spelling for: "(01, 01.a, ...)",
// "(names with leading zeros: test02.in ...)".
std::string offered_names_text(const OtherLayout& other)
{
    if (other.option == "--zeros") {
        return " (names with leading zeros: " + other.first.front() +
               (other.all > 1 ? " ...)" : ")");
    }
    std::string text = " (" + other.first.front();
    if (other.first.size() > 1) {
        text += ", " + other.first[1];
    }
    return text + (other.all > 2 ? ", ...)" : ")");
}

} // namespace

void prompt_for_count(std::FILE* to, int offered, const OtherLayout* other)
{
    keep_order_before_writing(to);
    std::string asked =
        folder_in_lines.empty() ? "Test count" : "Test count for " + folder_in_lines;
    asked.resize(copy_visibly(asked, asked.data()));
    if (other != nullptr) {
        std::string names = offered_names_text(*other);
        names.resize(copy_visibly(names, names.data()));
        if (offered > 0) {
            std::fprintf(to, "%s [%d]%s: ", asked.c_str(), offered, names.c_str());
        } else {
            std::fprintf(to, "%s%s: ", asked.c_str(), names.c_str());
        }
    } else if (offered > 0) {
        std::fprintf(to, "%s [%d]: ", asked.c_str(), offered);
    } else {
        std::fprintf(to, "%s: ", asked.c_str());
    }
    std::fflush(to);
}

void report_nothing_changed(std::FILE* to, std::string_view reason)
{
    report(to, {reason, "; nothing was changed"});
}

void report_unreadable_folder(std::FILE* to, int error)
{
    // The pieces are views. The string that current_folder returns lives until the end of this
    // whole statement, so it is still there while report writes it.
    report(to, {"could not read the folder ", current_folder(), ": ", std::strerror(error),
                "; nothing was changed"});
}

void report_unwritten(std::FILE* to, Output output, int error)
{
    report(to, {"could not write ", output_name(output), ": ", std::strerror(error)});
}

void report_info_problem(std::FILE* to, const InfoProblem& problem)
{
    const std::string what = problem.step == InfoProblem::Step::write ? "write" : "create";
    // A read-only file is explained by what the user can do about it, and the error value is then
    // not mentioned.
    const std::string why = problem.read_only ? "it is read-only; make it writable, or remove it"
                                              : describe_file_error(problem.error);
    report(to,
           {"could not ", what, " the info file ", info_name, ": ", why, "; no file was renamed"});
}

// Gives the details from the attempt to start: what was to be started and the system's words. The
// line for the file itself, made by words_for, says no more than that the interpreter could not be
// started.
void report_not_started(std::FILE* to, const LineResult& line)
{
    report(to, {"could not start the command interpreter ", line.subject, ": ", line.system_words});
}

void report_not_renamed(std::FILE* to, RunFile file, Direction direction, Failure failure,
                        const LineResult& line, const NearMiss* near_miss, NotAFile standing)
{
    report(to, {name_before(file, direction), " was not renamed to ", name_after(file, direction),
                ": ", why_text(file, direction, failure, line, near_miss, standing)});
}

void report_outcome(std::FILE* to, RunFile file, Direction direction, Outcome outcome)
{
    std::string_view what;
    switch (outcome) {
    case Outcome::renamed:
        what = "renamed '";
        break;
    case Outcome::already_renamed:
        what = "already renamed '";
        break;
    case Outcome::renamed_meanwhile:
        what = "renamed meanwhile by something else '";
        break;
    case Outcome::not_renamed:
        what = "not renamed '";
        break;
    case Outcome::nothing_to_take_back:
        what = "nothing to take back '";
        break;
    }
    write_line(to, "",
               {what, name_before(file, direction), "' -> '", name_after(file, direction), "'"},
               true);
}

void report_closing(std::FILE* to, const Plan& plan, const Tally& tally)
{
    const std::string_view names = names_after(plan.direction);
    if (tally.already_renamed != 0) {
        report(to, {of_files(tally.already_renamed, tally.files),
                    tally.already_renamed == 1 ? " already had its " : " already had their ", names,
                    tally.already_renamed == 1 ? " name" : " names"});
    }
    if (tally.renamed_meanwhile != 0) {
        report(to, {of_files(tally.renamed_meanwhile, tally.files),
                    tally.renamed_meanwhile == 1 ? " got its " : " got their ", names,
                    tally.renamed_meanwhile == 1 ? " name" : " names",
                    " during the run from something else"});
    }
    if (plan.above_count != 0) {
        report(to, {above_count_text(plan),
                    plan.above_count == 1 ? " and left as it is" : " and left as they are"});
    }
    if (tally.nothing_to_take_back != 0) {
        report(to, {of_files(tally.nothing_to_take_back, tally.files), " had neither name here (",
                    nothing_to_take_back_text(plan), "): there was nothing to take back"});
    }
    if (tally.not_renamed != 0) {
        report(to, {"not renamed: ", of_files(tally.not_renamed, tally.files)});
    }
}

std::size_t report_progress(std::FILE* to, std::int64_t done, std::int64_t files,
                            std::size_t shown_width)
{
    // Numbers in the one form every line of the program writes them.
    const std::string line =
        "renaming: " + std::to_string(done) + " of " + std::to_string(files) + " files";
    // Spaces over what is left of a longer line before it.
    const std::size_t padding = shown_width > line.size() ? shown_width - line.size() : 0;
    // The carriage return goes back to the start of the same screen line. "%*s" with an empty
    // string prints as many spaces as its width says: a line of 24 characters over one of 26 gets
    // 2 spaces, and none are printed for 0.
    std::fprintf(to, "\r%s%*s", line.c_str(), static_cast<int>(padding), "");
    std::fflush(to);
    // The width includes the spaces, so it never shrinks from one call to the next when the caller
    // passes it back as shown_width, and clearing by it covers everything written.
    return line.size() + padding;
}

void clear_progress_line(std::FILE* to, std::size_t width)
{
    // The second carriage return leaves the cursor at the start of the emptied line, where the
    // next message begins.
    std::fprintf(to, "\r%*s\r", static_cast<int>(width), "");
    std::fflush(to);
}

std::string options_of(const Reading& reading)
{
    return std::string(reading.zeros && reading.direction == Direction::forward ? " --zeros" : "") +
           (reading.layout == Layout::plain
                ? ""
                : " --from " + std::string(row_of(reading.layout).name));
}

void report_interrupted(std::FILE* to, const Tally& tally, const std::string& program,
                        Direction direction, std::string_view options)
{
    if (direction == Direction::back) {
        report(to, {"interrupted: ", of_files(with_new_names(tally), tally.files),
                    " have their old names back; running ", program, " --undo", options,
                    " again finishes the undo"});
        return;
    }
    if (with_new_names(tally) == tally.files) {
        // Interrupted during its last line: nothing is left to finish.
        report(to, {"interrupted: ", of_files(tally.files, tally.files),
                    " have their new names; the folder is done"});
        return;
    }
    report(to, {"interrupted: ", of_files(with_new_names(tally), tally.files),
                " have their new names; running ", program, options,
                " again with the same count finishes the folder"});
}

namespace {

// A pair of a layout other than the plain one, its number written as
// number: "K/K.a", "1.in/1.out or 1.ans".
std::string layout_pair_text(Layout layout, const std::string& number)
{
    const LayoutRow& row = row_of(layout);
    std::string text = number + std::string(row.input_extension) + "/" + number +
                       std::string(row.answer_extension);
    if (!row.other_answer_extension.empty()) {
        text += " or " + number + std::string(row.other_answer_extension);
    }
    return text;
}

// The old names of the pairs a plan of a layout other than the plain one is
// for: "K/K.a", or for a count "K/K.a for K from 1 to 3".
std::string layout_pairs_text(const Plan& plan)
{
    const Layout layout = plan.listing.reading.layout;
    if (plan.any_count || plan.direction == Direction::back) {
        return layout_pair_text(layout, "K");
    }
    if (plan.count == 1) {
        return layout_pair_text(layout, "1");
    }
    return layout_pair_text(layout, "K") + " for K from 1 to " + std::to_string(plan.count);
}

} // namespace

std::string why_nothing_changes(const Plan& plan, const std::string& folder)
{
    const bool plain = plan.listing.reading.layout == Layout::plain;
    if (plan.direction == Direction::back) {
        switch (plan.decision) {
        case Decision::no_test_files:
            return "this folder holds no test files of any run (.K.in/.K.out, " +
                   (plain ? std::string("sample.in/sample.out, testK.in/testK.out")
                          : layout_pairs_text(plan)) +
                   "): " + folder + near_misses_text(plan);
        case Decision::all_renamed_already:
            return "nothing to undo: no file here has a new name (.1.in, .K.out)" +
                   near_misses_text(plan);
        case Decision::nothing_renamable:
        case Decision::count_past_last_pair:
        case Decision::folder_unreachable:
        case Decision::path_too_long:
        case Decision::ambiguous_names:
        case Decision::rename:
            break;
        }
    }
    switch (plan.decision) {
    case Decision::no_test_files: {
        std::string pairs = plain ? "sample.in/sample.out" : layout_pairs_text(plan);
        if (plain && plan.any_count) {
            pairs += ", testK.in/testK.out";
        } else if (plain && plan.count == 2) {
            pairs += ", test2.in/test2.out";
        } else if (plain && plan.count > 2) {
            pairs += ", testK.in/testK.out for K from 2 to " + std::to_string(plan.count);
        }
        return std::string(plan.any_count ? "this folder holds no test files ("
                                          : "this folder holds no test files of this run (") +
               pairs + ", or their new names): " + folder + near_misses_text(plan);
    }
    case Decision::count_past_last_pair: {
        if (plan.names_above_count != 0) {
            // The count's own pair has none of its names, but pairs above
            // it have: there is no "last pair" to name.
            std::vector<std::string> above;
            for (const RunName& name : plan.names_above_count_first) {
                above.push_back(name.kind == NameKind::new_name ? new_name(name.file)
                                                                : old_name(name.file));
            }
            const RunFile input{last_pair(plan), Side::input};
            return "the count is " + std::to_string(plan.count) + ", but pair " +
                   std::to_string(plan.count) + " has none of its files here (" +
                   pair_names(plan.listing, input, NameKind::old_name) + " or " +
                   pair_names(plan.listing, input, NameKind::new_name) +
                   "), though the folder holds " + as_list(above, plan.names_above_count) +
                   " above it" + near_misses_text(plan);
        }
        const RunFile input{plan.last_pair_here, Side::input};
        const bool new_names_only = !names_there(plan.listing, input).old_name &&
                                    !names_there(plan.listing, next_file(input)).old_name;
        return "the count is " + std::to_string(plan.count) + ", but the last pair here is " +
               pair_names(plan.listing, input,
                          new_names_only ? NameKind::new_name : NameKind::old_name) +
               near_misses_text(plan);
    }
    case Decision::all_renamed_already:
        return "every file of the " + std::to_string(plan.count) +
               (plan.count == 1 ? " pair" : " pairs") + " already has its new name";
    case Decision::nothing_renamable: {
        std::vector<std::string> taken;
        for (const RunFile file : plan.both_names_first) {
            taken.push_back(name_after(file, plan.direction));
        }
        const bool back = plan.direction == Direction::back;
        const std::string missing = back || plan.files_neither_name == 0 ? ""
                                    : plan.files_neither_name == 1
                                        ? ", and the other file is missing"
                                        : ", and the other files are missing";
        return "no file of the " + std::to_string(plan.count) +
               (plan.count == 1 ? " pair" : " pairs") +
               (back ? " can get its old name back: " : " can be renamed: ") + "the " +
               std::string(names_after(plan.direction)) +
               (plan.files_both_names == 1 ? " name " : " names ") +
               as_list(taken, plan.files_both_names) +
               (plan.files_both_names == 1 ? " is" : " are") + " already taken" + missing;
    }
    case Decision::ambiguous_names: {
        std::string files;
        for (const auto& [file, names] : plan.listing.ambiguous_first) {
            files += (files.empty() ? "" : "; ") +
                     as_list(names, static_cast<std::int64_t>(names.size()));
        }
        const std::int64_t more =
            plan.listing.ambiguous - static_cast<std::int64_t>(plan.listing.ambiguous_first.size());
        if (more > 0) {
            files += "; and " + std::to_string(more) + (more == 1 ? " more file" : " more files");
        }
        return std::string(plan.listing.ambiguous == 1
                               ? "a file of the run is here under more than one old name, and "
                                 "it is not known which to rename: "
                               : "files of the run are here under more than one old name, and "
                                 "it is not known which to rename: ") +
               files + "; keep one name for each";
    }
    case Decision::folder_unreachable:
        return folder_problem_text(plan.limits) + ": " + folder;
    case Decision::path_too_long: {
        const std::string name =
            name_before(plan.longest_old_name.value_or(RunFile{}), plan.direction);
        const FolderLimits& limits = plan.limits;
        // A file's path is the folder's, a separator where the folder's
        // does not end in one, and the file's name. Where names have room
        // left, the path before a name is what the room leaves of the
        // longest path; where none is left, the folder is no root, and its
        // path has no separator at its end.
        const std::size_t before_name = limits.name_room > 0
                                            ? limits.longest_file_path - limits.name_room
                                            : limits.folder_path_length + 1;
        const std::size_t path = before_name + name.size();
        return "the folder's path is " + std::to_string(limits.folder_path_length) +
               " characters long, so the path of " + name + " has " + std::to_string(path) +
               " characters, and the command interpreter takes paths of at most " +
               std::to_string(limits.longest_file_path) +
               "; move the folder higher up, nearer the root of its drive: " + folder;
    }
    case Decision::rename:
        break;
    }
    return {};
}

void report_all_renamed_already(std::FILE* to, const Plan& plan, FinishedInfo what,
                                bool info_absent, std::optional<long long> info_count, bool preview)
{
    const std::string finished = why_nothing_changes(plan, "");
    const std::string held =
        info_count ? "the count " + std::to_string(*info_count) : std::string("no count of a run");
    switch (what) {
    case FinishedInfo::kept:
        report_nothing_changed(to, finished);
        return;
    case FinishedInfo::written: {
        const std::string before = info_absent ? std::string(info_name)
                                               : std::string(info_name) + ", which " +
                                                     (preview ? "holds " : "held ") + held + ",";
        report(to, {finished, "; ", before, preview ? " would be" : " was",
                    " written with the count ", std::to_string(plan.count)});
        return;
    }
    case FinishedInfo::refused:
        break;
    }
    std::vector<std::string> above;
    for (const RunName& name : plan.names_above_count_first) {
        above.push_back(name.kind == NameKind::new_name ? new_name(name.file)
                                                        : old_name(name.file));
    }
    report_nothing_changed(
        to, finished + ", but " + info_name + " holds " + held + " and the folder holds " +
                as_list(above, plan.names_above_count) + " above " + std::to_string(plan.count) +
                ": give the count of all its pairs, or remove " + info_name + " where " +
                std::to_string(plan.count) + " is the count");
}

namespace {

// Why plan changes nothing, naming the current folder where the reason is
// the folder's: its path is asked for only then.
std::string why_with_folder(const Plan& plan)
{
    return why_nothing_changes(plan, names_the_folder(plan.decision) ? current_folder() : "");
}

} // namespace

namespace {

// For the line of no offer: the near misses above its pair not whole of
// files with neither of their names here, which the pairs up to the
// highest include, with how they differ; empty where there are none.
std::string near_misses_above_text(const Offer& offer, const FolderListing& listing)
{
    std::vector<std::string> first;
    std::int64_t all = 0;
    bool zeros = false;
    bool other_case = false;
    bool all_taken = true;
    for (const auto& [key, near] : listing.near_misses) {
        const NamesThere there = names_there(listing, RunFile{key.first, key.second});
        if (key.first <= offer.first_not_whole || there.old_name || there.new_name) {
            continue;
        }
        if (first.size() < names_named) {
            first.push_back(near.name);
        }
        ++all;
        zeros = zeros || near.spelling == Spelling::leading_zeros;
        other_case = other_case || near.spelling == Spelling::other_case;
        all_taken = all_taken && near.zeros_take_it;
    }
    if (all == 0) {
        return {};
    }
    const bool one = all == 1;
    return "; " + as_list(first, all) +
           (one ? " is only like a name of the run (" : " are only like names of the run (") +
           (zeros && other_case ? "a number with leading zeros, or letters in another case"
            : zeros             ? "a number with leading zeros"
                                : "letters in another case") +
           (!all_taken ? ")"
            : one      ? "; --zeros takes it)"
                       : "; --zeros takes them)");
}

std::string no_offer_text(const Offer& offer, const FolderListing& listing)
{
    const PairNames names = listing.pairs.names_of(offer.first_not_whole);
    std::string missing;
    bool near_miss_named = false;
    for (const Side side : {Side::input, Side::output}) {
        const NamesThere there = names.of(side);
        if (there.old_name || there.new_name) {
            continue;
        }
        const RunFile file = file_or_partner_here(listing, offer.first_not_whole, side);
        missing += missing.empty() ? "" : "; ";
        missing += old_name(file) + " is not here";
        if (const NearMiss* near = near_miss_of(listing, file)) {
            missing += ", but " + near->name + " is" +
                       (near->zeros_take_it ? ", which --zeros takes" : "");
            near_miss_named = true;
        }
    }
    return "no count is offered: pair " + std::to_string(offer.first_not_whole) +
           " is not whole (" + missing + "), and the folder holds pairs up to " +
           std::to_string(offer.highest) +
           (near_miss_named ? std::string() : near_misses_above_text(offer, listing));
}

} // namespace

void report_no_offer(std::FILE* to, const Offer& offer, const FolderListing& listing)
{
    report(to, {no_offer_text(offer, listing)});
}

void report_no_offer_taken(std::FILE* to, const Offer& offer, const FolderListing& listing,
                           const std::vector<OtherLayout>& others)
{
    // Where another layout's old names are there, the option that takes
    // them is the likelier way out than a count.
    report_nothing_changed(to, no_offer_text(offer, listing) +
                                   (others.empty()
                                        ? ": give the count on standard input instead of --auto"
                                        : other_layouts_text(others)));
}

void report_count_not_usable(std::FILE* to, const Plan& plan)
{
    // Gives the reason alone, without the "nothing was changed" and the hint about subfolders that
    // report_refusal adds.
    report(to, {why_with_folder(plan)});
}

void report_offer_withheld(std::FILE* to, const Offer& offer,
                           const std::vector<OtherLayout>& others, bool refused)
{
    std::string why =
        "no count is offered: " +
        (offer.count == 1 ? std::string("pair 1 is whole")
                          : "pairs 1 to " + std::to_string(offer.count) + " are whole") +
        ", but " + other_layouts_list(others);
    if (refused) {
        report_nothing_changed(to, why);
    } else {
        report(to, {why});
    }
}

void report_not_ready_beside(std::FILE* to, const std::vector<OtherLayout>& others)
{
    report(to, {"not ready: " + other_layouts_list(others)});
}

std::string other_layouts_list(const std::vector<OtherLayout>& others)
{
    std::string text;
    for (const OtherLayout& other : others) {
        const bool one = other.all == 1;
        text += (text.empty() ? "the folder holds " : "; the folder holds ") +
                as_list(other.first, other.all) + ": " +
                (other.option.empty()
                     ? (one ? "it is taken without --from" : "they are taken without --from")
                     : other.option + (one ? " takes it" : " takes them"));
    }
    return text;
}

std::string other_layouts_text(const std::vector<OtherLayout>& others)
{
    return others.empty() ? std::string() : "; " + other_layouts_list(others);
}

namespace {

// The part of a refusal that names subfolders holding test files and the
// call that works in them: program with the count piped in for one (the
// count given as it was), or with option (or --auto) for several, with the
// options the calls carry. Where their names are spelt in another layout
// than the one given (layout), the call gives that layout in place of the
// spelling options typed.
std::string subfolders_text(const std::vector<std::string>& subfolders, const Plan& plan,
                            const std::string& program, std::string_view option,
                            std::optional<Layout> layout)
{
    const bool one = subfolders.size() == 1;
    const std::vector<std::string> first(
        subfolders.begin(),
        subfolders.begin() + static_cast<std::ptrdiff_t>(std::min(subfolders.size(), names_named)));
    const std::string taken_by =
        !layout                    ? ""
        : *layout == Layout::plain ? " taken without --from"
                                   : " that --from " + std::string(row_of(*layout).name) + " takes";
    std::string text = std::string(one ? "; its subfolder " : "; its subfolders ") +
                       as_list(first, static_cast<std::int64_t>(subfolders.size())) +
                       (one ? " holds test files" : " hold test files") + taken_by + ": ";
    // One folder with the count given as it was; several with the count
    // each offers, or as an undo.
    const bool piped = one && option.empty();
    const std::string_view call_option = option.empty() ? "--auto" : option;
    text += std::string(one ? "give it as the folder to work in"
                            : "give them as the folders to work in") +
            (piped || call_option != "--auto" ? ""
             : one                            ? ", with the count it offers"
                                              : ", each with the count it offers");
    // A name that cannot be typed safely is left out of the call.
    std::vector<std::string> arguments;
    bool dashed = false;
    for (const std::string& subfolder : subfolders) {
        if (std::string argument = as_typed_argument(subfolder); !argument.empty()) {
            arguments.push_back(std::move(argument));
            dashed = dashed || subfolder[0] == '-';
        }
    }
    const std::size_t left_out = subfolders.size() - arguments.size();
    if (arguments.empty()) {
        return text + (one ? ", typing its name by hand" : ", typing their names by hand");
    }
    // A subfolder whose name starts with a dash, quoted or not, would be
    // read as an option: the folders come after the end of the options.
    // The options typed that change what the call does come with it.
    const std::string dry_run = calls_in_lines.dry_run.empty() ? "" : " " + calls_in_lines.dry_run;
    const Layout from = layout ? *layout : calls_in_lines.from;
    const std::string options_after =
        std::string(!layout && calls_in_lines.zeros ? " --zeros" : "") +
        (from == Layout::plain ? "" : " --from " + std::string(row_of(from).name)) +
        (dashed ? " --" : "");
    text += ", as in: ";
    if (piped) {
        text += "echo " + (plan.any_count ? std::string("12") : std::to_string(plan.count)) +
                " | " + program + dry_run + options_after;
    } else {
        text += program + dry_run + " " + std::string(call_option) + options_after;
    }
    for (const std::string& argument : arguments) {
        text += " " + argument;
    }
    if (left_out != 0) {
        text += "; " + std::to_string(left_out) +
                (left_out == 1 ? " folder is left out of it, to be given by hand"
                               : " folders are left out of it, to be given by hand");
    }
    return text;
}

} // namespace

void report_refusal(std::FILE* to, const Plan& plan, const std::vector<std::string>& subfolders,
                    const std::string& program, std::string_view option, bool dropped,
                    const std::vector<OtherLayout>& others,
                    const std::vector<SubfoldersOfLayout>& elsewhere)
{
    std::string why = why_with_folder(plan) + other_layouts_text(others);
    if (plan.decision == Decision::no_test_files && !subfolders.empty() && dropped &&
        option.empty()) {
        // A person who dropped the folder onto the program drops the
        // subfolders the same way, and is asked for each count.
        const bool one = subfolders.size() == 1;
        const std::vector<std::string> first(
            subfolders.begin(), subfolders.begin() + static_cast<std::ptrdiff_t>(
                                                         std::min(subfolders.size(), names_named)));
        const std::string file = program.rfind(".\\", 0) == 0 ? program.substr(2) : program;
        why += std::string(one ? "; its subfolder " : "; its subfolders ") +
               as_list(first, static_cast<std::int64_t>(subfolders.size())) +
               (one ? " holds test files: drop it onto " : " hold test files: drop them onto ") +
               file + " instead";
        report_nothing_changed(to, why);
        return;
    }
    if (plan.decision == Decision::no_test_files && !subfolders.empty()) {
        why += subfolders_text(subfolders, plan, program, option, std::nullopt);
    }
    for (const SubfoldersOfLayout& group : elsewhere) {
        if (plan.decision == Decision::no_test_files && !group.subfolders.empty()) {
            why += subfolders_text(group.subfolders, plan, program, option, group.layout);
        }
    }
    report_nothing_changed(to, why);
}

namespace {

// The names of files, by kind, the first few of all.
std::string names_of(const std::vector<RunFile>& first, std::int64_t all, NameKind kind)
{
    std::vector<std::string> names;
    names.reserve(first.size());
    for (const RunFile file : first) {
        names.push_back(kind == NameKind::new_name ? new_name(file) : old_name(file));
    }
    return as_list(names, all);
}

} // namespace

void report_not_ready(std::FILE* to, const InfoReading& info, const Readiness& readiness)
{
    switch (info.kind) {
    case InfoReading::Kind::absent:
        report(to, {"not ready: there is no ", info_name});
        break;
    case InfoReading::Kind::not_read:
        report(to, {"not ready: ", info_name,
                    " is no small regular file (a folder, a link or something else stands "
                    "there)"});
        break;
    case InfoReading::Kind::unreadable:
        report(to, {"not ready: could not read the info file ", info_name, ": ",
                    describe_file_error(info.error)});
        break;
    case InfoReading::Kind::other:
        report(to, {"not ready: ", info_name,
                    " does not hold what the judge reads: the count of pairs, then 1000"});
        break;
    case InfoReading::Kind::count:
        break;
    }
    const auto several = [](std::int64_t all) { return all == 1 ? " is" : " are"; };
    const std::string count = std::to_string(readiness.count.value_or(0));
    if (readiness.missing != 0) {
        report(to, {"not ready: ",
                    names_of(readiness.missing_first, readiness.missing, NameKind::new_name),
                    several(readiness.missing), " not here, though .info holds the count ", count});
    }
    if (readiness.folders != 0) {
        report(to,
               {"not ready: ",
                names_of(readiness.folders_first, readiness.folders, NameKind::new_name),
                readiness.folders == 1 ? " is a folder, not a file" : " are folders, not files"});
    }
    if (readiness.links != 0) {
        report(to,
               {"not ready: ", names_of(readiness.links_first, readiness.links, NameKind::new_name),
                readiness.links == 1 ? " is a link, not a file" : " are links, not files"});
    }
    if (readiness.not_files != 0) {
        report(to,
               {"not ready: ",
                names_of(readiness.not_files_first, readiness.not_files, NameKind::new_name),
                readiness.not_files == 1 ? " is not a regular file" : " are not regular files"});
    }
    if (readiness.old_names != 0) {
        report(to, {"not ready: ",
                    names_of(readiness.old_names_first, readiness.old_names, NameKind::old_name),
                    several(readiness.old_names), " still under the old name",
                    readiness.old_names == 1 ? "" : "s"});
    }
    if (readiness.above != 0) {
        report(to,
               {"not ready: ", names_of(readiness.above_first, readiness.above, NameKind::new_name),
                several(readiness.above), " above the count of ", count, " that .info holds"});
    }
    if (readiness.near_misses != 0) {
        report(to, {"not ready: ", as_list(readiness.near_misses_first, readiness.near_misses),
                    readiness.near_misses == 1 ? " is only like a name of the run"
                                               : " are only like names of the run",
                    " (a number with leading zeros, or letters in another case)"});
    }
}

void print_ready(std::FILE* to, int count)
{
    write_line(to, "",
               {"ready for the judge: .info holds ", std::to_string(count),
                " and 1000, and every file from .1.in to .", std::to_string(count),
                ".out is here under its new name"},
               true);
}

void print_folder_heading(std::FILE* to, const std::string& folder)
{
    write_line(to, "# in ", {folder, ":"});
}

void report_folders_closing(std::FILE* to, const std::vector<FolderSummary>& folders,
                            FoldersWork work)
{
    const bool preview = work == FoldersWork::preview;
    std::string line = std::to_string(folders.size()) + " folders";
    const char* separator = ": ";
    for (const FolderOutcome outcome :
         {FolderOutcome::done, FolderOutcome::ready, FolderOutcome::partly_done,
          FolderOutcome::not_ready, FolderOutcome::failed, FolderOutcome::refused,
          FolderOutcome::interrupted, FolderOutcome::not_begun}) {
        std::vector<std::string> named;
        std::int64_t all = 0;
        for (const FolderSummary& folder : folders) {
            if (folder.outcome == outcome) {
                if (named.size() < names_named) {
                    named.push_back(folder.name);
                }
                ++all;
            }
        }
        if (all == 0) {
            continue;
        }
        const char* words = "";
        switch (outcome) {
        case FolderOutcome::done:
            words = preview ? " would be done" : " done";
            break;
        case FolderOutcome::partly_done:
            words = preview ? " would be partly done" : " partly done";
            break;
        case FolderOutcome::ready:
            words = " ready";
            break;
        case FolderOutcome::not_ready:
            words = " not ready";
            break;
        case FolderOutcome::failed:
            words = preview ? " would fail" : " failed";
            break;
        case FolderOutcome::refused:
            words = " refused";
            break;
        case FolderOutcome::interrupted:
            words = " interrupted";
            break;
        case FolderOutcome::not_begun:
            words = " not begun";
            break;
        }
        line += separator + std::to_string(all) + words + " (" + as_list(named, all) + ")";
        separator = ", ";
    }
    report(to, {line});
}

Tally print_preview(std::FILE* to, const Plan& plan, bool info_kept)
{
    Tally tally = start_tally(plan);
    const std::string count = std::to_string(plan.count);
    // An undo's ".info" step comes last, once every file has its old name.
    if (plan.direction == Direction::forward) {
        if (info_kept) {
            write_line(to, "# would leave .info as it is: it holds ", {count, " and 1000 already"});
        } else {
            write_line(to, "# would write .info: ", {count, " and 1000"});
        }
    }
    // The commands, a line a file, are gathered and written in large pieces:
    // a call on the stream for each would cost more than making them.
    std::string commands;
    constexpr std::size_t piece = 1 << 16;
    commands.reserve(piece + command_buffer_size);
    const auto write_commands = [&commands, to] {
        keep_order_before_writing(to);
        std::fwrite(commands.data(), 1, commands.size(), to);
        commands.clear();
    };
    char command[command_buffer_size];
    walk_run(plan, RunFile{}, [&](RunFile file, Before before) {
        count_outcome(tally, outcome_expected(before));
        if (before == Before::already_renamed) {
            write_commands();
            write_line(to, "# left out: ",
                       {name_before(file, plan.direction), " already has its ",
                        names_after(plan.direction), " name ", name_after(file, plan.direction)});
            return true;
        }
        if (before == Before::nothing_to_take_back) {
            write_commands();
            write_line(to, "# left out: ",
                       {name_before(file, plan.direction), " and ",
                        name_after(file, plan.direction),
                        " are not here: there is nothing to take back"});
            return true;
        }
        if (before != Before::not_a_file) {
            // A file whose name is no regular file gets no command.
            const std::size_t length = format_rename_command(command, file, plan.direction);
            command[length] = '\n';
            commands.append(command, length + 1);
        }
        const Failure failure = failure_before_run(before);
        if (failure != Failure::none) {
            write_commands();
            write_line(
                to, "# would fail: ",
                {name_before(file, plan.direction), " would not be renamed to ",
                 name_after(file, plan.direction), ": ",
                 why_text(file, plan.direction, failure, {}, near_miss_of(plan.listing, file),
                          not_a_file_of(plan.listing, file))});
        } else if (commands.size() >= piece) {
            write_commands();
        }
        return true;
    });
    write_commands();
    if (plan.above_count != 0) {
        write_line(to, "# left out: ", {above_count_text(plan)});
    }
    return tally;
}

void print_info_removal(std::FILE* to, const InfoRemoval& removal, bool files_fail)
{
    if (files_fail && removal.step != InfoRemoval::Step::absent) {
        write_line(to, "# would leave ",
                   {info_name, " in place, since not every file would get its old name back"});
        return;
    }
    switch (removal.step) {
    case InfoRemoval::Step::removed:
        write_line(to, "# would remove ", {info_name});
        break;
    case InfoRemoval::Step::left_as_is:
        write_line(to, "# would leave ",
                   {info_name, " as it is: it does not hold what a run writes"});
        break;
    case InfoRemoval::Step::unreadable:
        write_line(
            to, "# would leave ",
            {info_name, " as it is: it could not be read: ", describe_file_error(removal.error)});
        break;
    case InfoRemoval::Step::absent:
    case InfoRemoval::Step::failed:
        break;
    }
}

void report_info_removal(std::FILE* to, const InfoRemoval& removal)
{
    switch (removal.step) {
    case InfoRemoval::Step::left_as_is:
        report(to,
               {info_name, " does not hold what a run writes (a count, then 1000), and was left "
                           "as it is"});
        break;
    case InfoRemoval::Step::unreadable:
        report(to, {"could not read the info file ", info_name,
                    ", and left it as it is: ", describe_file_error(removal.error)});
        break;
    case InfoRemoval::Step::failed:
        report(to, {"could not remove the info file ", info_name, ": ",
                    describe_file_error(removal.error)});
        break;
    case InfoRemoval::Step::removed:
    case InfoRemoval::Step::absent:
        break;
    }
}

void report_undo_gives_plain_names(std::FILE* to, Layout layout)
{
    if (layout == Layout::plain) {
        report(to,
               {"--zeros: an undo gives each file its plain old name (test2.in, not test02.in), "
                "since the leading zeros its name may have had are kept nowhere"});
        return;
    }
    // The layout's own names of pair 1, plain and padded, written as the run writes them.
    RunFile input{1, Side::input, 0, layout};
    RunFile output{1, Side::output, 0, layout};
    const std::string plain = old_name(input) + ", " + old_name(output);
    input.zeros = output.zeros = 1;
    std::string padded = old_name(input) + ", " + old_name(output);
    if (!row_of(layout).other_answer_extension.empty()) {
        output.zeros = 0;
        output.other_answer = true;
        padded += " or " + old_name(output);
    }
    report(to, {"--from ", row_of(layout).name,
                ": an undo gives each file its old name with a plain number (", plain, ", not ",
                padded, "), since the spelling its name may have had is kept nowhere"});
}

void report_undo_finished(std::FILE* to)
{
    report(to, {"every file here already had its old name; removed ", info_name,
                ", which finishes the undo"});
}

// What a real undo says where the preview, told that files would fail, says "would leave".
void report_info_kept(std::FILE* to)
{
    report(to, {info_name, " was left in place, since not every file has its old name back"});
}
