// The run's names: written for every pair and side, and read back from a
// folder's entries.

#include "names.hpp"

#include "support.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Whether names that differ only in case are the same file.
enum class Case { matters, ignored };

// A row holds both the input and the expectation. Whether read_as has a value is the result
// parse_run_name must return, and what it holds is what must be found. The titles go with
// ByTitle(), and googletest wants the test names of a suite to be distinct.
struct NameCase {
    const char* title;
    const char* name;
    Case rule;
    std::optional<RunName> read_as; // empty: no name of the run
};

// googletest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of NameCase. Without it a failing row would be shown as raw bytes.
void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << testing::PrintToString(c.name) << (c.rule == Case::ignored ? " ignoring case" : "");
}

class RunNames : public testing::TestWithParam<NameCase> {};

TEST_P(RunNames, AreReadAsThePairAndSideTheyName)
{
    const NameCase& c = GetParam();
    RunName found;
    // An assertion rather than an expectation: if the reader and the row disagree on whether this
    // is a name at all, the fields below would be compared with nothing sensible. For a refused
    // name, what is left in found is not checked.
    ASSERT_EQ(parse_run_name(c.name, c.rule == Case::ignored, found), c.read_as.has_value());
    if (c.read_as) {
        EXPECT_EQ(found.file.pair, c.read_as->file.pair);
        EXPECT_EQ(found.file.side, c.read_as->file.side);
        EXPECT_EQ(found.kind, c.read_as->kind);
        EXPECT_EQ(found.spelling, c.read_as->spelling);
    }
}

constexpr Side in = Side::input;
constexpr Side out = Side::output;
constexpr NameKind old_kind = NameKind::old_name;
constexpr NameKind new_kind = NameKind::new_name;
constexpr Spelling exact = Spelling::exact;
constexpr Spelling zeros = Spelling::leading_zeros;
constexpr Spelling other_case = Spelling::other_case;
// An optional without a value, so a row that ends in it expects parse_run_name to return false.
constexpr std::optional<RunName> not_ours;

// Pair 1 is spelt "sample" and the numbered tests start at 2, which is why "test1.in" is refused
// while ".1.in" is read. Old names tolerate padding and other case and report it in their
// spelling; new names do not, so ".03.in" and, where case matters, ".3.IN" are no names here. A
// pair may go far beyond INT_MAX, as the rows with eighteen digits show.
INSTANTIATE_TEST_SUITE_P(
    Names, RunNames,
    testing::Values(
        NameCase{"the sample input", "sample.in", Case::matters, RunName{{1, in}, old_kind, exact}},
        NameCase{"the sample output", "sample.out", Case::matters,
                 RunName{{1, out}, old_kind, exact}},
        NameCase{"a test input", "test2.in", Case::matters, RunName{{2, in}, old_kind, exact}},
        NameCase{"the largest pair output", "test2147483647.out", Case::matters,
                 RunName{{2147483647, out}, old_kind, exact}},
        NameCase{"the first new input name", ".1.in", Case::matters,
                 RunName{{1, in}, new_kind, exact}},
        NameCase{"a new output name", ".12.out", Case::matters,
                 RunName{{12, out}, new_kind, exact}},
        // Near misses of an old name: shown to the user, never taken for it.
        NameCase{"an old name with a leading zero", "test03.in", Case::matters,
                 RunName{{3, in}, old_kind, zeros}},
        NameCase{"an old name in other case where case matters", "Test2.in", Case::matters,
                 RunName{{2, in}, old_kind, other_case}},
        NameCase{"the sample in capitals", "SAMPLE.OUT", Case::matters,
                 RunName{{1, out}, old_kind, other_case}},
        NameCase{"a leading zero where case is ignored", "test03.in", Case::ignored,
                 RunName{{3, in}, old_kind, zeros}},
        // Where case does not matter, the same name.
        NameCase{"an old name in other case where case is ignored", "Test2.IN", Case::ignored,
                 RunName{{2, in}, old_kind, exact}},
        NameCase{"the sample in other case where case is ignored", "Sample.In", Case::ignored,
                 RunName{{1, in}, old_kind, exact}},
        NameCase{"a new name in capitals where case is ignored", ".3.IN", Case::ignored,
                 RunName{{3, in}, new_kind, exact}},
        NameCase{"another extension", "test3.ans", Case::matters, not_ours},
        NameCase{"a test named one", "test1.in", Case::matters, not_ours},
        NameCase{"a test named zero", "test0.in", Case::matters, not_ours},
        NameCase{"a test with no number", "test.in", Case::matters, not_ours},
        NameCase{"a backup of a test", "test2.in.bak", Case::matters, not_ours},
        NameCase{"a letter after the number", "test2x.in", Case::matters, not_ours},
        NameCase{"a test number of nineteen digits", "test1234567890123456789.in", Case::matters,
                 not_ours},
        // Eighteen digits are still a number of the run; nineteen are not.
        NameCase{"eighteen digits with leading zeros", "test000000000000000002.in", Case::matters,
                 RunName{{2, in}, old_kind, zeros}},
        NameCase{"eighteen digits and no zeros", "test100000000000000000.in", Case::matters,
                 RunName{{100000000000000000, in}, old_kind, exact}},
        NameCase{"ten to the eighteen", "test1000000000000000000.in", Case::matters, not_ours},
        NameCase{"a new name of eighteen digits", ".100000000000000000.in", Case::matters,
                 RunName{{100000000000000000, in}, new_kind, exact}},
        NameCase{"a new name of nineteen digits", ".1000000000000000000.in", Case::matters,
                 not_ours},
        NameCase{"a number without an extension", ".12345", Case::matters, not_ours},
        NameCase{"a cut off extension", ".12.i", Case::matters, not_ours},
        NameCase{"a longer extension", ".12.inn", Case::matters, not_ours},
        NameCase{"a new name of pair zero", ".0.in", Case::matters, not_ours},
        NameCase{"a new name with a leading zero", ".03.in", Case::matters, not_ours},
        NameCase{"a new name in capitals where case matters", ".3.IN", Case::matters, not_ours},
        NameCase{"the info file", ".info", Case::matters, not_ours},
        NameCase{"samples", "samples.in", Case::matters, not_ours},
        NameCase{"an empty name", "", Case::matters, not_ours}),
    ByTitle());

// Every name the run writes is read back as the pair and side it was
// written for, and the command holds exactly the two names.
TEST(WrittenNames, AreReadBackAsThePairAndSideTheyWereWrittenFor)
{
    // Pair 1 takes the "sample" spelling, 2 is the first "test" name, 10 the first number of two
    // digits, and INT_MAX gives ten digits.
    for (const PairNumber pair :
         {PairNumber{1}, PairNumber{2}, PairNumber{10}, PairNumber{INT_MAX}}) {
        for (const Side side : {Side::input, Side::output}) {
            const RunFile file{pair, side};
            for (const NameKind kind : {NameKind::old_name, NameKind::new_name}) {
                const std::string name =
                    kind == NameKind::new_name ? new_name(file) : old_name(file);
                RunName found;
                // Read with case mattering, the stricter rule: a name written with one letter in
                // the wrong case would come back with another spelling than exact or not at all.
                ASSERT_TRUE(parse_run_name(name, false, found)) << name;
                EXPECT_EQ(found.file, file) << name;
                EXPECT_EQ(found.kind, kind) << name;
                EXPECT_EQ(found.spelling, Spelling::exact) << name;
            }
            char command[command_buffer_size];
            // The string is cut by the returned length, so this check does not depend on a
            // terminating zero. The buffer is passed as a pointer and its characters are copied
            // only once format_rename_command has returned, so the order in which the two
            // arguments are evaluated does not matter.
            EXPECT_EQ(std::string(command, format_rename_command(command, file)),
                      "ren " + old_name(file) + " " + new_name(file));
        }
    }
    // Fixed spellings, because the round trip above would also pass if the writer and the reader
    // agreed on a wrong one.
    EXPECT_EQ(old_name({1, Side::input}), "sample.in");
    EXPECT_EQ(new_name({12, Side::output}), ".12.out");
    EXPECT_EQ(old_name({10, Side::input}), "test10.in");
}

// Folds the letters A to Z and nothing else. Unlike std::tolower it does not depend on the locale,
// and it has a defined result for a negative char, which the names with the byte 0xB9 can contain.
char lower_case(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Takes its text by value and changes that copy, so the caller keeps the original spelling to
// compare with.
std::string lower_case(std::string text)
{
    for (char& c : text) {
        c = lower_case(c);
    }
    return text;
}

// A plain reading of a name, by the rules as they are said, to check the
// reader against: what parse_run_name and parse_new_name_near_miss would say.
struct PlainReading {
    std::optional<RunName> run_name;
    // Set for a new name whose pair is at least 1 but which is padded or, where case matters, in
    // other case. It never has a value together with run_name; both are empty for a name that is
    // not the run's.
    std::optional<RunName> new_name_near_miss;
};

// Works from the end inwards: the extension gives the side, the start of the stem gives the kind,
// and the rest has to be digits. Differences in case are gathered on the way and judged last. For
// "tesT2.in" the side is input, the stem "tesT2" and the digits "2", so it is the old name of pair
// 2, spelt other_case, or exact if case is ignored.
PlainReading read_plainly(const std::string& name, bool ignore_case)
{
    const std::string folded = lower_case(name);
    std::optional<Side> side;
    // The size must exceed that of the extension, which keeps the subtraction from wrapping on
    // short names and leaves a stem of at least one character. So ".in" has no side, and stem[0]
    // further down is a real character.
    if (folded.size() > 3 && folded.compare(folded.size() - 3, 3, ".in") == 0) {
        side = Side::input;
    } else if (folded.size() > 4 && folded.compare(folded.size() - 4, 4, ".out") == 0) {
        side = Side::output;
    }
    if (!side) {
        return {};
    }
    const std::string extension = *side == Side::input ? ".in" : ".out";
    // Cut from the name as given, not from the folded copy, so that the comparisons below can
    // still see a difference in case.
    const std::string stem = name.substr(0, name.size() - extension.size());
    bool case_differs = name.substr(stem.size()) != extension;
    // The whole stem must match, so "samples" and "sample1" go on to the prefix checks and fail
    // there. The sample has no number, so leading zeros cannot arise and pair 1 is filled in
    // directly.
    if (lower_case(stem) == "sample") {
        case_differs = case_differs || stem != "sample";
        return {RunName{{1, *side},
                        NameKind::old_name,
                        case_differs && !ignore_case ? Spelling::other_case : Spelling::exact},
                std::nullopt};
    }
    std::string digits;
    NameKind kind = NameKind::old_name;
    if (stem[0] == '.') {
        kind = NameKind::new_name;
        digits = stem.substr(1);
    } else if (lower_case(stem.substr(0, 4)) == "test") {
        case_differs = case_differs || stem.substr(0, 4) != "test";
        // In range because the first four characters have just matched "test". For "test.in" this
        // gives an empty string, which the next check refuses.
        digits = stem.substr(4);
    } else {
        return {};
    }
    // These checks must come before std::stoull. It would skip a leading space and accept a sign,
    // so "test 2.in", "test+2.in" and "test-2.in" would pass as numbers, and it would throw on the
    // name with twenty-six nines. A number of at most most_digits digits fits.
    if (digits.empty() || digits.size() > most_digits ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
        return {};
    }
    const PairNumber number = std::stoull(digits);
    // A lone "0" does not count as padded; it is refused below because of its value.
    const bool has_zeros = digits.size() > 1 && digits[0] == '0';
    const bool in_other_case = case_differs && !ignore_case;
    PlainReading reading;
    if (kind == NameKind::new_name) {
        // A new name must be spelt exactly to be the run's. ".01.in" goes to the near misses for
        // its zero, ".1.IN" goes there only where case matters, and ".0.in" and ".00.in" are
        // neither, since no pair is 0.
        if (number >= 1 && !has_zeros && !in_other_case) {
            reading.run_name = RunName{{number, *side}, kind, Spelling::exact};
        } else if (number >= 1) {
            // One of the two flags is set when this is reached, so a name without leading zeros
            // must be in other case.
            reading.new_name_near_miss = RunName{
                {number, *side}, kind, has_zeros ? Spelling::leading_zeros : Spelling::other_case};
        }
    } else if (number >= 2) {
        // "test1.in" and "test01.in" never get here, as pair 1 is the sample. When both
        // differences apply, the zeros win: "test03.IN" is leading_zeros even where case matters.
        reading.run_name = RunName{{number, *side},
                                   kind,
                                   has_zeros       ? Spelling::leading_zeros
                                   : in_other_case ? Spelling::other_case
                                                   : Spelling::exact};
    }
    return reading;
}

// A failed assertion here returns from this helper alone, so the caller goes on with the next
// name. That is why the name is added to each message. If both readings refuse the name, nothing
// further is compared.
void expect_read_as(bool read, const RunName& found, const std::optional<RunName>& plainly,
                    const std::string& name)
{
    ASSERT_EQ(read, plainly.has_value()) << name;
    if (plainly) {
        EXPECT_EQ(found.file, plainly->file) << name;
        EXPECT_EQ(found.kind, plainly->kind) << name;
        EXPECT_EQ(found.spelling, plainly->spelling) << name;
    }
}

// The reader, which looks at a name's letters a word at a time, reads every
// name that starts or ends like one of the run's as the plain rules do, with
// case mattering and not: names one character off, numbers of every length,
// and every character just outside the digits at each place of a number.
TEST(NameReader, ReadsEveryNameAsThePlainRulesDo)
{
    // Among them every name that starts like one of the run's and is not.
    std::vector<std::string> names{"sample.in",
                                   "sample.out",
                                   "sample1.in",
                                   "sample2.out",
                                   "samples.in",
                                   "sample.in.out",
                                   "sampl.in",
                                   "test2.inx",
                                   "test2.outs",
                                   ".1.inn",
                                   ".1.outt",
                                   "..1.in",
                                   "x.1.in",
                                   "Xtest2.in",
                                   "test+2.in",
                                   "test-2.in",
                                   "test 2.in",
                                   "sample.ou",
                                   "sample.inn",
                                   "Sample.in",
                                   "test2.in",
                                   "test2.out",
                                   "test1.in",
                                   "test0.in",
                                   "test02.in",
                                   "tesT2.in",
                                   "test2.OUT",
                                   ".1.in",
                                   ".1.out",
                                   ".0.in",
                                   ".01.in",
                                   ".1.IN",
                                   ".1",
                                   ".in",
                                   "test.in",
                                   "test2.",
                                   "test2.i",
                                   "test999999999999999999.in",
                                   "test1000000000000000000.in",
                                   ".999999999999999999.out",
                                   ".1000000000000000000.out",
                                   "test" + std::string(26, '9') + ".in",
                                   "TEST2.IN",
                                   "SaMpLe.OuT",
                                   "test03.IN",
                                   "test00.in",
                                   "test01.in",
                                   ".03.out",
                                   ".00.in",
                                   ".3.Out"};
    // Each character of a name with its case bit (0x20) flipped: a letter in
    // the other case, and other characters that a reading of letters with that
    // bit set would take for the run's (a dot flipped is 0x0E).
    for (const std::string form :
         {"sample.in", "sample.out", "test12.in", "test12.out", ".12.in", ".12.out"}) {
        for (std::size_t at = 0; at < form.size(); ++at) {
            std::string changed = form;
            // For example 's' becomes 'S', which must be read as other case, while '1' (0x31)
            // becomes the control character 0x11, which must be refused although setting the bit
            // again would turn it back into a digit.
            changed[at] = static_cast<char>(changed[at] ^ 0x20);
            names.push_back(changed);
        }
    }
    // The last number is 4294967296, the first that does not fit in 32 bits; a reader that kept
    // the number in 32 bits would see 0. The sum is done in PairNumber, so it does not wrap.
    for (const PairNumber pair :
         {PairNumber{1}, PairNumber{2}, PairNumber{9}, PairNumber{10}, PairNumber{99},
          PairNumber{INT_MAX}, PairNumber{UINT32_MAX} + 1}) {
        for (const Side side : {Side::input, Side::output}) {
            names.push_back(old_name({pair, side}));
            names.push_back(new_name({pair, side}));
        }
    }
    // Numbers of every length, and each with a character that is no digit
    // (those just below and above the digits among them) at each place.
    std::string digits;
    // Goes one past most_digits, so the longest names must be refused even with nothing but digits
    // in them.
    for (std::size_t length = 1; length <= most_digits + 1; ++length) {
        // Adds '2', '3' and so on up to '9', then '1' at length 9, and round again. No '0' is ever
        // added, so no number is padded, and the shortest, 2, is already a valid test.
        digits += static_cast<char>('1' + length % 9);
        for (const std::string& form : {"test" + digits + ".in", "." + digits + ".out"}) {
            names.push_back(form);
            // The index of the first digit, after "." or after "test".
            const std::size_t first = form[0] == '.' ? 1 : 4;
            for (std::size_t at = 0; at < length; ++at) {
                // '/' and ':' are the neighbours of '0' and '9' in ASCII, and '\xb9' is '9' with
                // the top bit set, which a reader that masks or ignores that bit would take for a
                // digit.
                for (const char other : {'/', ':', 'a', '.', '\xb9'}) {
                    std::string changed = form;
                    changed[first + at] = other;
                    names.push_back(changed);
                }
            }
        }
    }
    for (const std::string& name : names) {
        for (const bool ignore_case : {false, true}) {
            const PlainReading plainly = read_plainly(name, ignore_case);
            // A fresh result for each parser, so that one cannot pass on what the other left
            // behind.
            RunName found;
            // found is passed by reference and looked at inside the helper, after the parser has
            // filled it, so the order in which the arguments are evaluated makes no difference.
            expect_read_as(parse_run_name(name, ignore_case, found), found, plainly.run_name, name);
            RunName near;
            expect_read_as(parse_new_name_near_miss(name, ignore_case, near), near,
                           plainly.new_name_near_miss, name);
        }
    }
}

TEST(RenameCommands, LargestTestNumberFitsTheBuffer)
{
    char buffer[command_buffer_size];
    // Filled with a visible character so that the string comparison below holds only if the
    // formatter writes the terminating zero itself.
    std::memset(buffer, 'x', sizeof buffer);
    // The length leaves out the terminating zero: 4 for "ren ", 18 for the old name, 1 for the
    // space and 15 for the new name make 38.
    EXPECT_EQ(format_rename_command(buffer, {INT_MAX, Side::output}), 38u);
    EXPECT_STREQ(buffer, "ren test2147483647.out .2147483647.out");
    // Written over the longer command in the same buffer, so it must end itself with its own zero
    // or the tail of the first would show.
    EXPECT_EQ(format_rename_command(buffer, {INT_MAX, Side::input}), 36u);
    EXPECT_STREQ(buffer, "ren test2147483647.in .2147483647.in");
}

// An old name of another tool's layout is read as its pair and side, its
// padding and its answer's spelling kept for the name written back; what
// is no name of the layout (K below 1, another layout's extension, too many
// digits) is none. Where case matters, an extension in other case is only
// a near miss.
struct LayoutNameCase {
    const char* title;
    const char* name;
    Layout layout;
    Case rule;
    std::optional<RunFile> read_as; // with its zeros and answer spelling
    // Looked at only when read_as has a value; rows that expect an exact spelling leave it out.
    Spelling spelling = Spelling::exact;
};

void PrintTo(const LayoutNameCase& c, std::ostream* os) { *os << testing::PrintToString(c.name); }

class LayoutNames : public testing::TestWithParam<LayoutNameCase> {};

TEST_P(LayoutNames, AreReadAsTheirLayoutSpellsThem)
{
    const LayoutNameCase& c = GetParam();
    RunName found;
    ASSERT_EQ(parse_layout_old_name(c.name, c.layout, c.rule == Case::ignored, found),
              c.read_as.has_value());
    if (c.read_as) {
        EXPECT_EQ(found.file, *c.read_as);
        // The count of padding digits, apart from the number: "0012" is pair 12 with 2 zeros.
        EXPECT_EQ(found.file.zeros, c.read_as->zeros);
        // Tells ".ans" from ".out" in the numbered layout; both are the output side, so the side
        // alone could not restore the name.
        EXPECT_EQ(found.file.other_answer, c.read_as->other_answer);
        EXPECT_EQ(found.kind, NameKind::old_name);
        EXPECT_EQ(found.spelling, c.spelling);
        // The file keeps the padding and the answer's extension but not the case of its letters.
        // "3.A" would be written back as "3.a", so rows in other case, and those where case is
        // ignored, are left out.
        if (c.rule == Case::matters && c.spelling != Spelling::other_case) {
            EXPECT_EQ(old_name(found.file), c.name); // written back as it is spelt
        }
    }
}

constexpr Layout polygon = Layout::polygon;
constexpr Layout numbered = Layout::numbered;

// The padding is the number of leading zeros, not the width of the name. The cast is needed
// because braces do not allow an int to be narrowed to std::uint8_t.
RunFile layout_file(PairNumber pair, Side side, Layout layout, int padding = 0,
                    bool other_answer = false)
{
    return RunFile{pair, side, static_cast<std::uint8_t>(padding), layout, other_answer};
}

// In both layouts pair 1 is written as a number, with no "sample". In polygon the bare number is
// the input and ".a" marks the answer; numbered wants ".in", ".out" or ".ans", and neither takes
// the other's names. Padding does not rescue a zero: "00.a" is refused like "0".
INSTANTIATE_TEST_SUITE_P(
    Names, LayoutNames,
    testing::Values(
        LayoutNameCase{"polygon input", "1", polygon, Case::matters, layout_file(1, in, polygon)},
        LayoutNameCase{"polygon padded answer", "01.a", polygon, Case::matters,
                       layout_file(1, out, polygon, 1), zeros},
        LayoutNameCase{"polygon twice padded", "0012", polygon, Case::matters,
                       layout_file(12, in, polygon, 2), zeros},
        LayoutNameCase{"polygon answer in capitals where case matters", "3.A", polygon,
                       Case::matters, layout_file(3, out, polygon), other_case},
        LayoutNameCase{"polygon answer in capitals ignoring case", "3.A", polygon, Case::ignored,
                       layout_file(3, out, polygon)},
        LayoutNameCase{"polygon zero", "0", polygon, Case::matters, std::nullopt},
        LayoutNameCase{"polygon padded zero", "00.a", polygon, Case::matters, std::nullopt},
        LayoutNameCase{"polygon numbered input", "1.in", polygon, Case::matters, std::nullopt},
        LayoutNameCase{"polygon letters", "1a", polygon, Case::matters, std::nullopt},
        LayoutNameCase{"polygon nineteen digits", "1234567890123456789", polygon, Case::matters,
                       std::nullopt},
        LayoutNameCase{"polygon plain name", "test2.in", polygon, Case::matters, std::nullopt},
        LayoutNameCase{"numbered input", "1.in", numbered, Case::matters,
                       layout_file(1, in, numbered)},
        LayoutNameCase{"numbered padded out", "07.out", numbered, Case::matters,
                       layout_file(7, out, numbered, 1), zeros},
        LayoutNameCase{"numbered answer as ans", "10.ans", numbered, Case::matters,
                       layout_file(10, out, numbered, 0, true)},
        LayoutNameCase{"numbered ans extension in capitals", "2.ANS", numbered, Case::matters,
                       layout_file(2, out, numbered, 0, true), other_case},
        LayoutNameCase{"numbered polygon answer", "1.a", numbered, Case::matters, std::nullopt},
        LayoutNameCase{"numbered bare number", "1", numbered, Case::matters, std::nullopt},
        LayoutNameCase{"numbered new name", ".1.in", numbered, Case::matters, std::nullopt},
        LayoutNameCase{"numbered no number", ".in", numbered, Case::matters, std::nullopt}),
    ByTitle());

// The commands of a layout's run name the old name as the folder spells it,
// and the undo's give the plain number and the first answer extension.
TEST(LayoutCommands, NameTheOldNameAsTheLayoutSpellsIt)
{
    struct Row {
        RunFile file;
        Direction direction;
        const char* command;
    };
    // Forward goes from the old name to the new one, back the other way. The new name never
    // carries the padding: "01" becomes ".1.in". The last row has 8 zeros before 10 digits,
    // eighteen in all.
    for (const Row& row : {
             Row{layout_file(1, in, polygon, 1), Direction::forward, "ren 01 .1.in"},
             Row{layout_file(1, out, polygon, 1), Direction::forward, "ren 01.a .1.out"},
             Row{layout_file(12, out, polygon), Direction::back, "ren .12.out 12.a"},
             Row{layout_file(3, out, numbered, 0, true), Direction::forward, "ren 3.ans .3.out"},
             Row{layout_file(3, out, numbered), Direction::back, "ren .3.out 3.out"},
             Row{layout_file(INT_MAX, in, numbered, 8), Direction::forward,
                 "ren 000000002147483647.in .2147483647.in"},
         }) {
        // The last row's command is 40 characters long, more than the 38 of the largest plain
        // name, so command_buffer_size has to leave room for padding as well.
        char command[command_buffer_size];
        EXPECT_EQ(std::string(command, format_rename_command(command, row.file, row.direction)),
                  row.command);
    }
}

// --from takes only the layouts of the table, by their names.
TEST(LayoutTable, NamesEveryLayoutFromTakes)
{
    // Starts as a layout that is not expected below, so a lookup that returned true without
    // storing its result would be noticed. The second lookup likewise has to replace polygon.
    Layout layout = Layout::plain;
    ASSERT_TRUE(layout_named("polygon", layout));
    EXPECT_EQ(layout, Layout::polygon);
    ASSERT_TRUE(layout_named("numbered", layout));
    EXPECT_EQ(layout, Layout::numbered);
    // The whole name must match, with its case and without a trailing space. "plain" is refused
    // although Layout has a value of that name.
    for (const char* unknown : {"", "plain", "Polygon", "numbered "}) {
        EXPECT_FALSE(layout_named(unknown, layout)) << unknown;
    }
}

} // namespace
