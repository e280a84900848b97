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

struct NameCase {
    const char* title;
    const char* name;
    Case rule;
    std::optional<RunName> read_as; // empty: no name of the run
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << testing::PrintToString(c.name) << (c.rule == Case::ignored ? " ignoring case" : "");
}

class RunNames : public testing::TestWithParam<NameCase> {};

TEST_P(RunNames, AreReadAsThePairAndSideTheyName)
{
    const NameCase& c = GetParam();
    RunName found;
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
constexpr std::optional<RunName> not_ours;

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
    for (const PairNumber pair :
         {PairNumber{1}, PairNumber{2}, PairNumber{10}, PairNumber{INT_MAX}}) {
        for (const Side side : {Side::input, Side::output}) {
            const RunFile file{pair, side};
            for (const NameKind kind : {NameKind::old_name, NameKind::new_name}) {
                const std::string name =
                    kind == NameKind::new_name ? new_name(file) : old_name(file);
                RunName found;
                ASSERT_TRUE(parse_run_name(name, false, found)) << name;
                EXPECT_EQ(found.file, file) << name;
                EXPECT_EQ(found.kind, kind) << name;
                EXPECT_EQ(found.spelling, Spelling::exact) << name;
            }
            char command[command_buffer_size];
            EXPECT_EQ(std::string(command, format_rename_command(command, file)),
                      "ren " + old_name(file) + " " + new_name(file));
        }
    }
    EXPECT_EQ(old_name({1, Side::input}), "sample.in");
    EXPECT_EQ(new_name({12, Side::output}), ".12.out");
    EXPECT_EQ(old_name({10, Side::input}), "test10.in");
}

// The one-pass reader of names written exactly as the run writes them reads
// each as the full reader does; where case matters, the two take the same
// names as exact ones of the run, up to the same number of digits.
TEST(ExactNames, AreReadAsTheFullReaderReadsThem)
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
                                   "test" + std::string(26, '9') + ".in"};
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
    for (std::size_t length = 1; length <= most_digits + 1; ++length) {
        digits += static_cast<char>('1' + length % 9);
        for (const std::string& form : {"test" + digits + ".in", "." + digits + ".out"}) {
            names.push_back(form);
            const std::size_t first = form[0] == '.' ? 1 : 4;
            for (std::size_t at = 0; at < length; ++at) {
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
            RunName one_pass;
            RunName full;
            const bool read_exact = read_exact_run_name(name, one_pass);
            const bool read_full = parse_run_name(name, ignore_case, full);
            if (read_exact) {
                ASSERT_TRUE(read_full) << name;
                EXPECT_EQ(one_pass.file, full.file) << name;
                EXPECT_EQ(one_pass.kind, full.kind) << name;
                EXPECT_EQ(full.spelling, Spelling::exact) << name;
                EXPECT_EQ(one_pass.spelling, Spelling::exact) << name;
            }
            if (!ignore_case) {
                EXPECT_EQ(read_exact, read_full && full.spelling == Spelling::exact) << name;
            }
        }
    }
}

TEST(RenameCommands, LargestTestNumberFitsTheBuffer)
{
    char buffer[command_buffer_size];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(format_rename_command(buffer, {INT_MAX, Side::output}), 38u);
    EXPECT_STREQ(buffer, "ren test2147483647.out .2147483647.out");
    EXPECT_EQ(format_rename_command(buffer, {INT_MAX, Side::input}), 36u);
    EXPECT_STREQ(buffer, "ren test2147483647.in .2147483647.in");
}

} // namespace
