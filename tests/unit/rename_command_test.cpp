// Reading a "ren OLD NEW" command line: exactly that form, nothing else.

#include "platform/rename_command.hpp"

#include "support.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One command line and the result expected of it; where understood is false, the two names are
// only filler and are not compared.
struct ParseCase {
    const char* title;
    const char* command;
    bool understood;
    const char* old_name;
    const char* new_name;
};

// GoogleTest finds this by argument-dependent lookup. PrintToString puts the command in quotes, so
// doubled or trailing spaces and the empty line stay visible in a failure message.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << testing::PrintToString(c.command); }

class ParseRenameCommand : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseRenameCommand, AcceptsExactlyRenWithTwoNames)
{
    const ParseCase& c = GetParam();
    RenameNames names;
    // An ASSERT, so a wrong verdict ends the case here and names that may not have been filled in
    // are not compared.
    ASSERT_EQ(parse_rename_command(c.command, names), c.understood) << c.command;
    if (c.understood) {
        EXPECT_EQ(names.old_name, c.old_name);
        EXPECT_EQ(names.new_name, c.new_name);
    }
}

// The spacing cases guard against empty names: cut at single spaces, "ren  a" would give an empty
// old name and "a", and "ren a " would give "a" and an empty new name. Titles must stay distinct,
// since test names are made from them.
INSTANTIATE_TEST_SUITE_P(
    Commands, ParseRenameCommand,
    testing::Values(ParseCase{"the sample input", "ren sample.in .1.in", true, "sample.in",
                              ".1.in"},
                    ParseCase{"the largest pair output", "ren test2147483647.out .2147483647.out",
                              true, "test2147483647.out", ".2147483647.out"},
                    ParseCase{"one name", "ren a", false, "", ""},
                    ParseCase{"three names", "ren a b c", false, "", ""},
                    ParseCase{"two spaces before the names", "ren  a b", false, "", ""},
                    ParseCase{"two spaces before one name", "ren  a", false, "", ""},
                    ParseCase{"two spaces between the names", "ren a  b", false, "", ""},
                    ParseCase{"a space after one name", "ren a ", false, "", ""},
                    ParseCase{"the command alone", "ren", false, "", ""},
                    ParseCase{"an empty line", "", false, "", ""},
                    ParseCase{"another command", "rename a b", false, "", ""},
                    ParseCase{"a command that deletes", "del a b", false, "", ""},
                    ParseCase{"the command in capitals", "REN a b", false, "", ""}),
    ByTitle());

} // namespace
