// Reading the test count: the spellings accepted, what is left unread, and
// the message for each input refused.

#include "count.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <utility>
#include <string>

namespace {

// A C stream that reads the given bytes, as standard input would.
struct Input {
    explicit Input(std::string text) : bytes(std::move(text))
    {
        file = fmemopen(bytes.data(), bytes.size(), "r");
    }
    ~Input() { std::fclose(file); }
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // What the next reads get.
    std::string rest() const
    {
        std::string left;
        for (int c = std::getc(file); c != EOF; c = std::getc(file)) {
            left += static_cast<char>(c);
        }
        return left;
    }

    std::string bytes;
    std::FILE* file;
};

struct Accepted {
    const char* input;
    int count;
    const char* left_unread; // what the next read from the stream gets
};

void PrintTo(const Accepted& c, std::ostream* os) { *os << testing::PrintToString(c.input); }

class AcceptedCount : public testing::TestWithParam<Accepted> {};

TEST_P(AcceptedCount, ReadsTheNumberAndLeavesTheRest)
{
    const Accepted& c = GetParam();
    const Input in(c.input);
    const CountReading reading = read_count(in.file);
    ASSERT_TRUE(reading.count.has_value()) << reading.problem;
    EXPECT_EQ(*reading.count, c.count);
    EXPECT_TRUE(reading.problem.empty());
    EXPECT_EQ(in.rest(), c.left_unread);
}

INSTANTIATE_TEST_SUITE_P(Spellings, AcceptedCount, testing::Values(
    Accepted{"3", 3, ""},
    Accepted{"3\n", 3, "\n"},
    Accepted{"\n\n  \t 12\n", 12, "\n"},
    Accepted{"\r\n\v\f12", 12, ""},
    Accepted{"12abc", 12, "abc"},
    Accepted{"007", 7, ""},
    Accepted{"3.9", 3, ".9"},
    Accepted{"+5", 5, ""},
    Accepted{"1", 1, ""},
    Accepted{"2147483647", 2147483647, ""},
    Accepted{"0002147483647 4", 2147483647, " 4"},
    Accepted{"4 5", 4, " 5"}));

struct Refused {
    const char* input;
    const char* says; // part of the message
};

void PrintTo(const Refused& c, std::ostream* os) { *os << testing::PrintToString(c.input); }

class RefusedCount : public testing::TestWithParam<Refused> {};

TEST_P(RefusedCount, SaysWhatWasExpectedAndWhatWasRead)
{
    const Refused& c = GetParam();
    const Input in(c.input);
    const CountReading reading = read_count(in.file);
    EXPECT_FALSE(reading.count.has_value());
    EXPECT_NE(reading.problem.find("a whole number from 1 to 2147483647"), std::string::npos)
        << reading.problem;
    EXPECT_NE(reading.problem.find(c.says), std::string::npos) << reading.problem;
}

INSTANTIATE_TEST_SUITE_P(Inputs, RefusedCount, testing::Values(
    Refused{"", "holds no number"},
    Refused{" \n\t\n", "holds no number"},
    Refused{"abc", "read \"abc\", which is not a number"},
    Refused{"abc def", "read \"abc\", which"},
    Refused{"-", "read \"-\", which is not a number"},
    Refused{"+x", "read \"+x\", which is not a number"},
    Refused{"--5", "read \"--5\", which is not a number"},
    Refused{".5", "read \".5\""},
    Refused{"0", "read \"0\", which is zero"},
    Refused{"-0", "which is zero"},
    Refused{"-5", "read \"-5\", which is negative"},
    Refused{"-2147483648", "negative"},
    Refused{"2147483648", "read \"2147483648\", which is too large"},
    Refused{"99999999999", "too large"},
    Refused{"000000000000000000000000000000000000099999999999", "too large"},
    // Past 64 bits: a count that wrapped around would come out small and valid.
    Refused{"18446744073709551617", "read \"18446744073709551617\", which is too large"},
    Refused{"18446744073709551616", "too large"},
    Refused{"36893488147419103233", "too large"},
    Refused{"123456789012345678901234567890", "too large"},
    Refused{"-99999999999", "negative"}));

TEST(CountMessage, ShowsUnprintableBytesEscapedAndLongInputShortened)
{
    const Input in(std::string("\x01\xff\"x") + std::string(100, 'y'));
    const CountReading reading = read_count(in.file);
    ASSERT_FALSE(reading.count.has_value());
    EXPECT_NE(reading.problem.find("read \"\\x01\\xff\\x22xyyy"), std::string::npos)
        << reading.problem;
    EXPECT_NE(reading.problem.find("...\", which is not a number"), std::string::npos)
        << reading.problem;
    EXPECT_LT(reading.problem.size(), 200u);
}

TEST(CountMessage, ReadsNoFurtherThanItShowsFromEndlessInput)
{
    // Stands for a device that never ends, such as /dev/zero.
    const Input in(std::string(1 << 20, '\0'));
    EXPECT_FALSE(read_count(in.file).count.has_value());
    EXPECT_LT(std::ftell(in.file), 100);
}

} // namespace
