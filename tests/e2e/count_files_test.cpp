// End-to-end cases of count files as Windows editors and shells save them:
// byte-order marks, UTF-16, and UTF-16 without its mark.

#include "harness.hpp"

#include <ostream>
#include <vector>

namespace {

// Count files as Notepad and PowerShell save them.
struct CountFileCase {
    const char* title;
    std::string bytes;
};

void PrintTo(const CountFileCase& c, std::ostream* os) { *os << c.title; }

class CountFilesFromWindowsEditors : public RenRun,
                                     public testing::WithParamInterface<CountFileCase> {};

TEST_P(CountFilesFromWindowsEditors, AreRead)
{
    write_pairs(3);
    const RunResult result = run(GetParam().bytes);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(folder(), converted_folder(3));
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, CountFilesFromWindowsEditors,
    testing::Values(CountFileCase{"UTF-8 with a byte-order mark", "\xef\xbb\xbf"
                                                                  "3\r\n"},
                    CountFileCase{"UTF-16, little-endian", std::string("\xff\xfe"
                                                                       "3\0\r\0\n\0",
                                                                       8)},
                    CountFileCase{"UTF-16, big-endian", std::string("\xfe\xff\0"
                                                                    "3\0\r\0\n",
                                                                    8)}),
    ByTitle());

// A count file saved as UTF-16 without its byte-order mark reads as a digit
// and a NUL byte: refused, saying so and how to save it instead, with
// nothing changed.
TEST_F(RenRun, ACountInUtf16WithoutItsByteOrderMarkIsRefused)
{
    write_pairs(12);
    const Folder before = folder();
    const RunResult result = run(std::string("1\0"
                                             "2\0\r\0\n\0",
                                             8));
    EXPECT_EQ(result.status, 2) << result.errors;
    EXPECT_EQ(lines_of(result.errors),
              (std::vector<std::string>{
                  "ren: expected the test count on standard input: a whole number from 1 to "
                  "2147483647, but read \"1\\x002\\x00\", which is not a number (it looks like "
                  "UTF-16 text saved without a byte-order mark; save the count as ASCII or UTF-8 "
                  "text, or as UTF-16 with its byte-order mark, as PowerShell's > does); nothing "
                  "was changed"}));
    EXPECT_EQ(folder(), before);
}

} // namespace
