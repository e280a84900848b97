// End-to-end cases of the prompt: where a person types the count at a
// terminal, and only there, the program reads the folder, asks for the count
// and offers the one the folder shows.

#include "harness.hpp"

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// At a terminal: what the folder holds, what is typed once the prompt shows
// (Enter is a carriage return, which the terminal turns into a line end;
// Ctrl-D ends the input), and what comes of it.
struct TerminalCase {
    const char* title;
    std::function<void(RenRun&)> setup;
    const char* arguments;
    const char* prompt; // what is typed waits for it; null: no prompt, nothing typed
    const char* typed;
    int status;
    const char* shown; // what the screen shows, from the prompt on
    std::function<Folder(const Folder& before)> after;
};

void PrintTo(const TerminalCase& c, std::ostream* os) { *os << c.title; }

// Spellings of pair k's files (answer says which) in other layouts.
std::string polygon_spelling(int k, bool answer)
{
    return (k < 10 ? "0" : "") + std::to_string(k) + (answer ? ".a" : "");
}
std::string numbered_spelling(int k, bool answer)
{
    return std::to_string(k) + (answer ? ".ans" : ".in");
}

class NativeAtATerminal : public NativeRun, public testing::WithParamInterface<TerminalCase> {};

TEST_P(NativeAtATerminal, TheFolderIsReadAndItsCountOffered)
{
    const TerminalCase& c = GetParam();
    c.setup(*this);
    const Folder before = folder();
    const TerminalRun run =
        run_at_terminal(folder_, setting("REN_PROGRAM") + " " + c.arguments,
                        {Keystrokes{c.prompt == nullptr ? "" : c.prompt, c.typed}});
    EXPECT_EQ(run.status, c.status) << run.screen;
    EXPECT_NE(run.screen.find(c.shown), std::string::npos) << run.screen;
    if (c.prompt == nullptr) {
        EXPECT_EQ(run.screen.find("Test count"), std::string::npos) << run.screen;
    }
    EXPECT_EQ(folder(), c.after(before));
}

Folder unchanged(const Folder& before) { return before; }

INSTANTIATE_TEST_SUITE_P(
    Prompts, NativeAtATerminal,
    testing::Values(
        TerminalCase{"Enter takes the offer", [](RenRun& test) { test.write_pairs(3); }, "",
                     "Test count [3]: ", "\r", 0, "Test count [3]: \r\n",
                     [](const Folder&) { return converted_folder(3); }},
        TerminalCase{"a number typed is taken", [](RenRun& test) { test.write_pairs(3); }, "",
                     "Test count [3]: ", "2\r", 0, "Test count [3]: 2\r\n",
                     [](const Folder&) {
                         Folder expected = converted_folder(2);
                         expected["test3.in"] = "input of 3";
                         expected["test3.out"] = "output of 3";
                         return expected;
                     }},
        TerminalCase{"no offer without a whole pair",
                     [](RenRun& test) { test.write("sample.in", "input of 1"); }, "",
                     "Test count: ", "1\r", 1, "Test count: 1\r\n",
                     [](const Folder&) {
                         return Folder{{".1.in", "input of 1"}, {".info", info_text("1")}};
                     }},
        TerminalCase{"a folder of no run is refused before asking",
                     [](RenRun& test) { test.write("notes.txt", "notes"); }, "", nullptr, "", 2,
                     "ren: this folder holds no test files (sample.in/sample.out, "
                     "testK.in/testK.out, or their new names): ",
                     unchanged},
        TerminalCase{"digits ended by Ctrl-D", [](RenRun& test) { test.write_pairs(2); }, "",
                     "Test count [2]: ", "2\x04\x04", 0, "Test count [2]: 2\r\n",
                     [](const Folder&) { return converted_folder(2); }},
        TerminalCase{"the preview after digits ended by Ctrl-D",
                     [](RenRun& test) { test.write_pairs(2); }, "-n",
                     "Test count [2]: ", "2\x04\x04", 0,
                     "Test count [2]: 2\r\n# would write .info: 2 and 1000", unchanged},
        TerminalCase{"Ctrl-D at the prompt", [](RenRun& test) { test.write_pairs(2); }, "",
                     "Test count [2]: ", "\x04", 2,
                     "Test count [2]: \r\nren: expected the test count", unchanged},
        TerminalCase{"Ctrl-C at the prompt", [](RenRun& test) { test.write_pairs(2); }, "",
                     "Test count [2]: ", "\x03", 130, "Test count [2]: ", unchanged},
        // Where the folder's old names are all spelt one other known way,
        // the prompt names them and offers their count: Enter takes both,
        // a count typed takes that count in that way.
        TerminalCase{"a polygon folder offered in its layout",
                     [](RenRun& test) { test.write_all(pairs_named(3, polygon_spelling)); }, "",
                     "Test count [3] (01, 01.a, ...): ", "\r", 0,
                     "Test count [3] (01, 01.a, ...): \r\n",
                     [](const Folder&) { return converted_folder(3); }},
        TerminalCase{"numbered pairs with answers offered in their layout",
                     [](RenRun& test) { test.write_all(pairs_named(2, numbered_spelling)); }, "",
                     "Test count [2] (1.in, 1.ans, ...): ", "\r", 0,
                     "Test count [2] (1.in, 1.ans, ...): \r\n",
                     [](const Folder&) { return converted_folder(2); }},
        TerminalCase{"padded names beside plain ones offered with their zeros",
                     [](RenRun& test) { test.write_all(padded_pairs(3)); }, "",
                     "Test count [3] (names with leading zeros: test02.in ...): ", "\r", 0,
                     "Test count [3] (names with leading zeros: test02.in ...): \r\n",
                     [](const Folder&) { return converted_folder(3); }},
        TerminalCase{"plain names offered beside a layout given",
                     [](RenRun& test) { test.write_pairs(2); }, "--from polygon",
                     "Test count [2] (sample.in, sample.out, ...): ", "\r", 0,
                     "Test count [2] (sample.in, sample.out, ...): \r\n",
                     [](const Folder&) { return converted_folder(2); }},
        TerminalCase{"a count typed in the layout offered",
                     [](RenRun& test) { test.write_all(pairs_named(3, polygon_spelling)); }, "",
                     "Test count [3] (01, 01.a, ...): ", "2\r", 0,
                     "Test count [3] (01, 01.a, ...): 2\r\n",
                     [](const Folder& before) {
                         Folder expected = converted_folder(2);
                         expected["03"] = before.at("03");
                         expected["03.a"] = before.at("03.a");
                         return expected;
                     }},
        TerminalCase{"the preview of the layout offered",
                     [](RenRun& test) { test.write_all(pairs_named(2, polygon_spelling)); }, "-n",
                     "Test count [2] (01, 01.a, ...): ", "\r", 0,
                     "Test count [2] (01, 01.a, ...): \r\n# would write .info: 2 and 1000\r\n"
                     "ren 01 .1.in\r\n",
                     unchanged},
        TerminalCase{"a polygon folder half converted offered in its layout",
                     [](RenRun& test) {
                         test.write_all(pairs_with_new_names(3));
                         test.write(".info", info_text("5"));
                         test.write_all(pairs_named(5, polygon_spelling, 4));
                     },
                     "", "Test count [5] (04, 04.a, ...): ", "\r", 0,
                     "Test count [5] (04, 04.a, ...): \r\n",
                     [](const Folder&) { return converted_folder(5); }},
        TerminalCase{"no offer beside pairs of another layout",
                     [](RenRun& test) {
                         test.write_pairs(1);
                         test.write_all(pairs_named(2, polygon_spelling));
                     },
                     "", "Test count: ", "\x04", 2,
                     "ren: no count is offered: pair 1 is whole, but the folder holds 01, 01.a, "
                     "02 and 1 more: --from polygon takes them\r\nTest count: ",
                     unchanged},
        TerminalCase{"a polygon folder with a hole asked in its layout",
                     [](RenRun& test) {
                         Folder files = pairs_named(5, polygon_spelling);
                         files.erase("03.a");
                         test.write_all(files);
                     },
                     "", "Test count (01, 01.a, ...): ", "\x04", 2,
                     "ren: no count is offered: pair 3 is not whole (03.a is not here), and the "
                     "folder holds pairs up to 5\r\nTest count (01, 01.a, ...): ",
                     unchanged},
        TerminalCase{"two layouts are not guessed between",
                     [](RenRun& test) {
                         test.write_all(pairs_named(1, polygon_spelling));
                         test.write_all(pairs_named(1, numbered_spelling));
                     },
                     "", nullptr, "", 2,
                     "; the folder holds 01 and 01.a: --from polygon takes them; the folder holds "
                     "1.in and 1.ans: --from numbered takes them; nothing was changed",
                     unchanged}),
    ByTitle());

// Pairs 1 to 30, pair 5's input saved as Test5.in: no count covers the
// folder, so none is offered, and one line says why. Each count typed that
// cannot be used is said and asked for again, the folder untouched; the
// count that can be used then runs.
TEST_F(NativeRun, NoOfferWhereNoCountCoversTheFolderAndATypoIsAskedAgain)
{
    write_pairs(30);
    fs::rename(folder_ / "test5.in", folder_ / "Test5.in");
    const Folder before = folder();
    const std::string asked =
        "ren: no count is offered: pair 5 is not whole (test5.in is not here, but Test5.in "
        "is), and the folder holds pairs up to 30\r\nTest count: ";
    const TerminalRun run =
        run_at_terminal(folder_, setting("REN_PROGRAM"),
                        {Keystrokes{asked, "abc\r"}, Keystrokes{"Test count: ", "0\r"},
                         Keystrokes{"Test count: ", "31\r"}, Keystrokes{"Test count: ", "\r"},
                         Keystrokes{"Test count: ", "30\r"}});
    EXPECT_EQ(run.status, 1) << run.screen;
    const std::string expected_count = "ren: expected the test count: a whole number from 1 to "
                                       "2147483647, but ";
    std::size_t at = 0;
    for (const std::string& shown :
         {asked + "abc\r\n", expected_count + "read \"abc\", which is not a number\r\n",
          std::string("Test count: 0\r\n"), expected_count + "read \"0\", which is zero\r\n",
          std::string("Test count: 31\r\n"),
          std::string("ren: the count is 31, but the last pair here is test30.in/test30.out"),
          std::string("Test count: \r\n"), expected_count + "the line was empty\r\n",
          std::string("Test count: 30\r\n"),
          std::string("ren: test5.in was not renamed to .5.in: test5.in is not here; Test5.in "
                      "is")}) {
        const std::size_t found = run.screen.find(shown, at);
        ASSERT_NE(found, std::string::npos) << shown << " in " << run.screen;
        at = found + shown.size();
    }
    EXPECT_EQ(run.screen.find("nothing was changed"), std::string::npos) << run.screen;
    EXPECT_EQ(folder(), converted_except(30, before, {"Test5.in"}, {".5.in"}));
}

// A pair written while the prompt waits is there for the count typed: the
// folder is read again once the count is known.
TEST_F(NativeRun, APairWrittenWhileThePromptWaitsIsThereForTheCount)
{
    write_pairs(2);
    const TerminalRun run =
        run_at_terminal(folder_, setting("REN_PROGRAM"),
                        {Keystrokes{"Test count [2]: ", "3\r", 0, [this] { write_pairs(3, 3); }}});
    EXPECT_EQ(run.status, 0) << run.screen;
    EXPECT_EQ(folder(), converted_folder(3));
}

// A long run at a terminal shows how far it is on one line, rewritten in
// place, and takes it off the screen at the end; with standard error a file,
// there is no such line. Each rename is slowed to 20 ms by strace, so that
// the run of 120 files lasts over two seconds.
TEST_F(NativeRun, ALongRunAtATerminalShowsHowFarItIs)
{
    if (!skip_unless(strace_works(), "strace is not installed or may not trace here")) {
        return;
    }
    write_pairs(60);
    const std::string slowed =
        under_strace("-f -o /dev/null -e inject=renameat2:delay_enter=20000") + " " +
        setting("REN_PROGRAM");
    const TerminalRun watched =
        run_at_terminal(folder_, slowed, {Keystrokes{"Test count [60]: ", "\r"}});
    EXPECT_EQ(watched.status, 0) << watched.screen;
    EXPECT_EQ(folder(), converted_folder(60));
    const std::size_t first = watched.screen.find("\rrenaming: ");
    ASSERT_NE(first, std::string::npos) << watched.screen;
    EXPECT_NE(watched.screen.find(" of 120 files", first), std::string::npos) << watched.screen;
    EXPECT_NE(watched.screen.find("\rrenaming: ", first + 1), std::string::npos)
        << "rewritten as the run goes on: " << watched.screen;
    // The screen ends with the line cleared: spaces over it, and the cursor
    // back at its start.
    const std::size_t last = watched.screen.rfind("\rrenaming: ");
    const std::size_t cleared = watched.screen.find('\r', last + 1);
    ASSERT_NE(cleared, std::string::npos) << watched.screen;
    const std::string tail = watched.screen.substr(cleared);
    EXPECT_EQ(tail.find_first_not_of(" \r"), std::string::npos) << watched.screen;
    EXPECT_EQ(tail.back(), '\r') << watched.screen;

    for (const auto& [name, content] : folder()) {
        fs::remove(folder_ / name);
    }
    write_pairs(60);
    RunOptions to_files;
    to_files.wrapper = under_strace("-f -o /dev/null -e inject=renameat2:delay_enter=20000");
    const RunResult piped = run("60", to_files);
    EXPECT_EQ(piped.status, 0) << piped.errors;
    EXPECT_EQ(piped.errors, "");
    EXPECT_EQ(folder(), converted_folder(60));
}

} // namespace
