// Reading the test count: the spellings accepted, what is left unread, and
// the message for each input refused.

#include "count.hpp"

#include "support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// A C stream that reads the given bytes, as standard input would.
struct Input {
    // Takes the text by value and moves it into bytes, which must hold its final contents before
    // the stream is opened on it in the body.
    explicit Input(std::string text) : bytes(std::move(text))
    {
        // The stream reads straight from the buffer of bytes, without a copy. The size is passed
        // because several inputs hold NUL bytes, which must be read as data and not end the input.
        file = fmemopen(bytes.data(), bytes.size(), "r");
    }
    // The body of a destructor runs before the members are destroyed, so the stream is closed
    // while the buffer it reads still exists.
    ~Input() { std::fclose(file); }
    // A copy would close the same stream a second time, and its stream would still read the buffer
    // of the first object. Declaring these also leaves the class without an implicit move, which
    // could shift a short string's buffer from under the stream.
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // What the next reads get.
    std::string rest() const
    {
        // The method is const because the pointer does not change, but the stream moves on to its
        // end. A second call would return an empty string, so it is called once, after the reading
        // under test.
        std::string left;
        // c is an int so that EOF stays distinct from the byte 0xff, which some inputs hold.
        for (int c = std::getc(file); c != EOF; c = std::getc(file)) {
            left += static_cast<char>(c);
        }
        return left;
    }

    // Must not change while the stream is open, since the stream reads from it.
    std::string bytes;
    // Owned by this object; the tests pass it to the reading functions, which must leave it open
    // for rest and the destructor.
    std::FILE* file;
};

// Serves two suites. AcceptedCount reads as from a file or a pipe and ignores offered; TypedCount
// reads as from a terminal and passes it on. The same fields then show how the two differ in what
// they leave unread.
struct Accepted {
    const char* title;
    // Turned into a std::string on its way to Input, so it would end at its first NUL byte. Inputs
    // with NUL bytes are kept in the Wide table, which holds strings.
    const char* input;
    int count;
    const char* left_unread; // what the next read from the stream gets
    int offered = 0;         // the count offered at the prompt, if any
};

// Prints the input quoted and escaped, so that blanks and line ends can be seen in a failure.
void PrintTo(const Accepted& c, std::ostream* os) { *os << testing::PrintToString(c.input); }

class AcceptedCount : public testing::TestWithParam<Accepted> {};

// The end of a number is known only once the character after it has been read, and that character
// must still be there for the next reader. "12abc" gives 12 and leaves "abc"; "3\n" leaves its
// line end.
TEST_P(AcceptedCount, ReadsTheNumberAndLeavesTheRest)
{
    const Accepted& c = GetParam();
    const Input in(c.input);
    const CountReading reading = read_count(in.file);
    // An assertion and not an expectation, because the next line dereferences the optional, which
    // is undefined when it is empty. The problem is printed to say why no count came.
    ASSERT_TRUE(reading.count.has_value()) << reading.problem;
    EXPECT_EQ(*reading.count, c.count);
    EXPECT_TRUE(reading.problem.empty());
    EXPECT_EQ(in.rest(), c.left_unread);
}

// Typed at a terminal, one whole line is read: with a count offered, a line
// of blanks takes it; anything else is read as ever, and the rest of its
// line goes with it.
class TypedCount : public testing::TestWithParam<Accepted> {};

// Unlike read_count, this takes the line end and whatever else is on the line: "  5 x\n" gives 5
// and leaves nothing, so that leftovers are not taken as the answer to a later question.
TEST_P(TypedCount, TakesTheOfferOrTheNumberAndTheWholeLine)
{
    const Accepted& c = GetParam();
    const Input in(c.input);
    const CountReading reading = read_typed_count(in.file, c.offered);
    ASSERT_TRUE(reading.count.has_value()) << reading.problem;
    EXPECT_EQ(*reading.count, c.count);
    EXPECT_TRUE(reading.problem.empty());
    EXPECT_EQ(in.rest(), c.left_unread);
}

// The offer of 7 differs from the numbers typed, so the count shows which of the two was used. In
// " \t\r\n5\n" the blank line, its carriage return included, takes the offer and the 5 stays
// unread. An offer of 0 means that there is none.
INSTANTIATE_TEST_SUITE_P(
    Lines, TypedCount,
    testing::Values(Accepted{"an empty line taking the offer", "\n", 7, "", 7},
                    Accepted{"a blank first line taking the offer", " \t\r\n5\n", 7, "5\n", 7},
                    Accepted{"a number typed over the offer", "5\n6\n", 5, "6\n", 7},
                    Accepted{"blanks before a number typed over the offer", "  5 x\n", 5, "", 7},
                    Accepted{"a number with no offer", "12\n", 12, "", 0}),
    ByTitle());

// The parameterised cases run under the name Lines/TypedCount, so this plain TEST can use the same
// word without mixing two fixtures in one suite.
TEST(TypedCount, AnEmptyLineWithoutAnOfferIsAskedAgainAndAnEndedInputIsNot)
{
    const Input empty("\n3\n");
    const CountReading line = read_typed_count(empty.file, 0);
    EXPECT_FALSE(line.count.has_value());
    // The wording differs from that of read_count, which says "on standard input"; at a prompt
    // that part is left out.
    EXPECT_EQ(
        line.problem,
        "expected the test count: a whole number from 1 to 2147483647, but the line was empty");
    // This flag is what separates a blank answer, after which the question can be put again, from
    // an input that has nothing more to give.
    EXPECT_FALSE(line.input_ended);
    // Exactly one line was taken, so the 3 is there for the next attempt.
    EXPECT_EQ(empty.rest(), "3\n");
    const Input ended("");
    // There is an offer here, yet the end of the input does not accept it: taking it needs a line,
    // even if an empty one.
    const CountReading end = read_typed_count(ended.file, 7);
    EXPECT_FALSE(end.count.has_value());
    EXPECT_TRUE(end.input_ended);
}

// Without a prompt, blank lines before the number are skipped, however many there are. Leading
// zeros do not count towards the size of the number: "0002147483647 4" is still the largest count,
// 2147483647. Reading stops at the first character that is no digit, so "3.9" is 3 with ".9" left.
INSTANTIATE_TEST_SUITE_P(
    Spellings, AcceptedCount,
    testing::Values(
        Accepted{"a digit alone", "3", 3, ""}, Accepted{"a digit and its line end", "3\n", 3, "\n"},
        Accepted{"blank lines before the number", "\n\n  \t 12\n", 12, "\n"},
        Accepted{"every kind of white space before the number", "\r\n\v\f12", 12, ""},
        Accepted{"letters after the number", "12abc", 12, "abc"},
        Accepted{"leading zeros", "007", 7, ""}, Accepted{"a decimal point", "3.9", 3, ".9"},
        Accepted{"a plus sign", "+5", 5, ""}, Accepted{"the smallest count", "1", 1, ""},
        Accepted{"the largest count alone", "2147483647", 2147483647, ""},
        Accepted{"the largest count with leading zeros", "0002147483647 4", 2147483647, " 4"},
        Accepted{"two numbers", "4 5", 4, " 5"},
        // Count files as Windows editors and shells save them.
        Accepted{"a UTF 8 byte order mark before the number",
                 "\xef\xbb\xbf"
                 "12\r\n",
                 12, "\r\n"},
        Accepted{"a UTF 8 byte order mark and a blank line",
                 "\xef\xbb\xbf"
                 " \r\n7",
                 7, ""}),
    ByTitle());

// text as Windows PowerShell's > saves it: a byte-order mark, then each
// character in two bytes, the low one first.
std::string utf16_little_endian(const std::string& ascii)
{
    // The two bytes FF FE are the byte-order mark of UTF-16 with the low byte first.
    std::string bytes = "\xff\xfe";
    for (const char c : ascii) {
        bytes += c;
        // The high byte of an ASCII character is zero, so "2" becomes 32 00. It is added as a
        // character: as a string literal, "\0" would append nothing.
        bytes += '\0';
    }
    return bytes;
}

// UTF-16 is read a code unit at a time; the character after the number is
// taken with it, so what is left is not compared.
struct Wide {
    const char* title;
    // A std::string with its length given, since UTF-16 digits bring a NUL byte with each
    // character.
    std::string bytes;
    int count;        // 0: refused
    const char* says; // part of the message when refused
};

// Printing the std::string itself, not its c_str, shows the bytes after a NUL as well.
void PrintTo(const Wide& c, std::ostream* os) { *os << testing::PrintToString(c.bytes); }

class WideCount : public testing::TestWithParam<Wide> {};

// One test serves both outcomes. A count of 0 can stand for a refusal because the smallest count
// accepted is 1. For a refused row, says is searched for inside the message.
TEST_P(WideCount, IsReadAfterItsByteOrderMark)
{
    const Wide& c = GetParam();
    const Input in(c.bytes);
    const CountReading reading = read_count(in.file);
    if (c.count != 0) {
        ASSERT_TRUE(reading.count.has_value()) << reading.problem;
        EXPECT_EQ(*reading.count, c.count);
    } else {
        EXPECT_FALSE(reading.count.has_value());
        EXPECT_NE(reading.problem.find(c.says), std::string::npos) << reading.problem;
    }
}

// The literals are split because a hex escape takes in every hex digit after it, and \0 followed
// by a digit would be read as one octal escape. The lengths are given since the bytes hold NULs:
// FF FE, 31 00, 32 00, 0D 00, 0A 00 make 10. The UTF-32 mark FF FE 00 00 begins like the UTF-16
// one, so the two bytes after it decide which it is.
INSTANTIATE_TEST_SUITE_P(
    Encodings, WideCount,
    testing::Values(
        Wide{"little endian with its mark",
             std::string("\xff\xfe"
                         "1\0"
                         "2\0\r\0\n\0",
                         10),
             12, ""},
        Wide{"big endian with its mark",
             std::string("\xfe\xff\0"
                         "1\0"
                         "2\0\r\0\n",
                         10),
             12, ""},
        Wide{"blanks before the number",
             std::string("\xff\xfe \0\t\0"
                         "3\0",
                         8),
             3, ""},
        Wide{"one past the largest count", utf16_little_endian("2147483648"), 0,
             "read \"2147483648\", which is too large"},
        Wide{"the largest count and a blank", utf16_little_endian("2147483647 "), 2147483647, ""},
        Wide{"a digit and no line end",
             std::string("\xff\xfe"
                         "3\0",
                         4),
             3, ""},
        Wide{"a mark and nothing else", std::string("\xff\xfe", 2), 0, "holds no number"},
        Wide{"half a code unit",
             std::string("\xff\xfe"
                         "3",
                         3),
             0, "read \"\\x33\", which is not a number"},
        Wide{"a letter beyond ASCII", std::string("\xff\xfe\xe9\0", 4), 0,
             "read \"\\u00e9\", which is not a number (it holds characters beyond ASCII)"},
        Wide{"a UTF 32 little endian mark",
             std::string("\xff\xfe\0\0"
                         "3\0\0\0",
                         8),
             0, "which is not a number (it begins with a UTF-32 byte-order mark"},
        Wide{"a UTF 32 big endian mark",
             std::string("\0\0\xfe\xff\0\0\0"
                         "3",
                         8),
             0, "a UTF-32 byte-order mark"},
        // UTF-16 saved without its byte-order mark, in either byte order.
        Wide{"little endian without its mark",
             std::string("\0"
                         "3",
                         2),
             0,
             "read \"\\x003\", which is not a number (it looks like UTF-16 text saved without a "
             "byte-order mark; save the count as ASCII or UTF-8 text, or as UTF-16 with its "
             "byte-order mark, as PowerShell's > does)"},
        Wide{"big endian without its mark",
             std::string("1\0"
                         "2\0\r\0\n\0",
                         8),
             0,
             "read \"1\\x002\\x00\", which is not a number (it looks like UTF-16 text saved "
             "without a byte-order mark"},
        Wide{"two NUL bytes and a digit",
             std::string("\0"
                         "\0"
                         "3",
                         3),
             0, "(it holds a NUL byte)"},
        Wide{"half a UTF 8 byte order mark",
             "\xef\xbb"
             "3",
             0,
             "read \"\\xef\\xbb3\", which is not a number (it holds characters "
             "beyond ASCII)"}),
    ByTitle());

// Inputs that must give no count. Those here have no NUL byte, so plain C strings hold them.
struct Refused {
    const char* title;
    const char* input;
    const char* read; // what the message says after "but"
};

void PrintTo(const Refused& c, std::ostream* os) { *os << testing::PrintToString(c.input); }

// Separate from WideCount because here the message is compared in full, where that suite looks for
// a part of it.
class RefusedCount : public testing::TestWithParam<Refused> {};

// The whole message: what was expected, then what was read.
TEST_P(RefusedCount, SaysWhatWasExpectedAndWhatWasRead)
{
    const Refused& c = GetParam();
    const Input in(c.input);
    const CountReading reading = read_count(in.file);
    EXPECT_FALSE(reading.count.has_value());
    // The first half is the same for every row, and the row adds what was read, such as: read
    // "-0", which is zero. The std::string is needed because a literal and a const char* cannot be
    // added.
    EXPECT_EQ(reading.problem, std::string("expected the test count on standard input: a whole "
                                           "number from 1 to 2147483647, but ") +
                                   c.read);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Inputs, RefusedCount, testing::Values(
    Refused{"empty input", "", "standard input holds no number"},
    Refused{"blank lines alone", " \n\t\n", "standard input holds no number"},
    Refused{"a word", "abc", "read \"abc\", which is not a number"},
    Refused{"two words", "abc def", "read \"abc\", which is not a number"},
    Refused{"a minus sign alone", "-", "read \"-\", which is not a number"},
    Refused{"a plus sign before a letter", "+x", "read \"+x\", which is not a number"},
    Refused{"two minus signs", "--5", "read \"--5\", which is not a number"},
    Refused{"a decimal point first", ".5", "read \".5\", which is not a number"},
    Refused{"zero", "0", "read \"0\", which is zero"},
    Refused{"minus zero", "-0", "read \"-0\", which is zero"},
    Refused{"a negative number", "-5", "read \"-5\", which is negative"},
    Refused{"the smallest int", "-2147483648", "read \"-2147483648\", which is negative"},
    Refused{"one past the largest count", "2147483648", "read \"2147483648\", which is too large"},
    Refused{"far past the largest count", "99999999999", "read \"99999999999\", which is too large"},
    Refused{"past the largest count after many zeros", "000000000000000000000000000000000000099999999999", "read \"000000000000000000000000...\", which is too large"},
    // Past 64 bits: a count that wrapped around would come out small and valid.
    Refused{"two to the 64 plus one", "18446744073709551617", "read \"18446744073709551617\", which is too large"},
    Refused{"exactly two to the 64", "18446744073709551616", "read \"18446744073709551616\", which is too large"},
    Refused{"two to the 65 plus one", "36893488147419103233", "read \"36893488147419103233\", which is too large"},
    Refused{"thirty digits", "123456789012345678901234567890", "read \"123456789012345678901234...\", which is too large"},
    Refused{"a large negative number", "-99999999999", "read \"-99999999999\", which is negative"},
    Refused{"a control character", "\x7f", "read \"\\x7f\", which is not a number"}),
    ByTitle());
// clang-format on

// NUL bytes with no digit among them are no UTF-16 text saved without its
// mark, which needs a digit beside a NUL: they are said to be a NUL byte.
TEST(CountMessage, NulBytesAloneAreSaidToBeNulBytes)
{
    // The third input needs its length, or the string would end before its first byte. Its letter
    // next to a NUL shows that it takes a digit, not just some character, to suggest UTF-16.
    for (const std::string& input :
         {std::string(2, '\0'), std::string(1, '\0'), std::string("\0a", 2)}) {
        const Input in(input);
        const CountReading reading = read_count(in.file);
        ASSERT_FALSE(reading.count.has_value());
        EXPECT_NE(reading.problem.find("which is not a number (it holds a NUL byte)"),
                  std::string::npos)
            << reading.problem;
        // The hint about a missing byte-order mark must not appear, even in addition to the right
        // reason.
        EXPECT_EQ(reading.problem.find("UTF-16"), std::string::npos) << reading.problem;
    }
}

TEST(CountMessage, ShowsUnprintableBytesEscapedAndLongInputShortened)
{
    // Two unprintable bytes, a quotation mark and an x, then enough letters to need shortening.
    const Input in(std::string("\x01\xff\"x") + std::string(100, 'y'));
    const CountReading reading = read_count(in.file);
    ASSERT_FALSE(reading.count.has_value());
    // The quotation mark is shown as \x22 because the message puts quotation marks around what was
    // read; left as it is, it would look like the end of it.
    EXPECT_NE(reading.problem.find("read \"\\x01\\xff\\x22xyyy"), std::string::npos)
        << reading.problem;
    EXPECT_NE(reading.problem.find("...\", which is not a number"), std::string::npos)
        << reading.problem;
    // Shown whole, the hundred letters alone would take the message past this bound.
    EXPECT_LT(reading.problem.size(), 200u);
}

TEST(CountMessage, ReadsNoFurtherThanItShowsFromEndlessInput)
{
    // Stands for a device that never ends, such as /dev/zero.
    const Input in(std::string(1 << 20, '\0'));
    // The million or so NUL bytes hold no number, so a reader that looked for the end of the word
    // would go through all of them.
    EXPECT_FALSE(read_count(in.file).count.has_value());
    // ftell gives the position reached by the reads, not how much the stream has buffered, so this
    // measures what read_count took: fewer than 100 of 1048576 bytes.
    EXPECT_LT(std::ftell(in.file), 100);
}

} // namespace

namespace {

// Several folders' counts from one input, each read as one count is: the
// byte-order mark once at the start, white space of any kind between them,
// and the first that cannot be used the last one read.
struct CountsCase {
    const char* title;
    std::string input;
    // How many counts are asked for, one a folder; the input may hold more or fewer.
    std::size_t folders;
    std::vector<int> counts; // the usable ones, in order
    const char* problem;     // how the last reading's problem ends, or null: all usable
};

// The title is enough to find the row.
void PrintTo(const CountsCase& c, std::ostream* os) { *os << c.title; }

class SeveralCounts : public testing::TestWithParam<CountsCase> {};

// The result has one reading for each folder, or ends early with the reading that failed. The
// usable counts are compared first, then how the list ended.
TEST_P(SeveralCounts, AreReadOneAFolderInTurn)
{
    const CountsCase& c = GetParam();
    const Input in(c.input);
    const std::vector<CountReading> readings = read_counts(in.file, c.folders);
    std::vector<int> counts;
    for (const CountReading& reading : readings) {
        // Asks whether there is a count, not whether it is other than zero; a zero in the input is
        // already refused and has none.
        if (reading.count) {
            counts.push_back(*reading.count);
        }
    }
    EXPECT_EQ(counts, c.counts);
    if (c.problem == nullptr) {
        // Counts beyond the folders are not read into the result: "3 4 5 6" for two folders gives
        // two readings.
        EXPECT_EQ(readings.size(), c.folders);
    } else {
        // back() on an empty vector is undefined, so the test stops here if nothing came back.
        // Even an empty input must give one reading, which carries the problem.
        ASSERT_FALSE(readings.empty());
        EXPECT_FALSE(readings.back().count);
        const std::string& problem = readings.back().problem;
        const std::string end = c.problem;
        // Reported on its own, so that a message shorter than the expected end is seen for what it
        // is.
        EXPECT_GE(problem.size(), end.size()) << problem;
        // Compares the end of the message. The sizes are unsigned: without std::min, a message of
        // 10 characters against an end of 33 would wrap to a huge position and substr would throw.
        // With it the position is 10 - 10 = 0 and the comparison simply fails.
        EXPECT_EQ(problem.substr(problem.size() - std::min(problem.size(), end.size())), end)
            << problem;
    }
}

// In "3 4abc 5" the 4 is usable and the next reading starts right after it, at "abc". In the
// UTF-16 row the mark stands once, and the second count is still read two bytes at a time. An
// input that ends after some counts is reported differently from one that held none, and nothing
// after a failure is read: "3 x 4" yields the 3 but not the 4.
INSTANTIATE_TEST_SUITE_P(
    Inputs, SeveralCounts,
    testing::Values(
        CountsCase{"one a line", "3\n12\n7\n", 3, {3, 12, 7}, nullptr},
        CountsCase{"on one line", "3 12\t7", 3, {3, 12, 7}, nullptr},
        CountsCase{"with leading zeros and a plus", "007 +12\r\n3", 3, {7, 12, 3}, nullptr},
        CountsCase{"more than there are folders", "3 4 5 6", 2, {3, 4}, nullptr},
        CountsCase{"a UTF-8 mark once",
                   "\xEF\xBB\xBF"
                   "3 4",
                   2,
                   {3, 4},
                   nullptr},
        CountsCase{"UTF-16 with its mark",
                   std::string("\xFF\xFE"
                               "3\0 \0"
                               "4\0",
                               8),
                   2,
                   {3, 4},
                   nullptr},
        CountsCase{"too few",
                   "3 4",
                   3,
                   {3, 4},
                   "but standard input ended before it: give one count for each folder, in the "
                   "order of the folders"},
        CountsCase{"none at all", "", 2, {}, "but standard input holds no number"},
        CountsCase{"a word among them", "3 x 4", 3, {3}, "but read \"x\", which is not a number"},
        CountsCase{"a count glued to a word",
                   "3 4abc 5",
                   3,
                   {3, 4},
                   "but read \"abc\", which is not a number"},
        CountsCase{"zero", "3 0", 2, {3}, "but read \"0\", which is zero"}),
    ByTitle());

} // namespace
