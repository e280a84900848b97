// End-to-end cases of the prompt: where a person types the count at a
// terminal, and only there, the program asks for it.

#include "harness.hpp"

#include <cstdlib>
#include <vector>

namespace {

// Where a person types the count, a prompt asks for it; piped or redirected,
// standard error stays empty (as WholeFolders.AreRenamedAndTheInfoFileWritten
// shows). Natively only: under wine the prompt shows and a count typed once
// the console is up is read (seen by hand), but one typed before has had its
// Enter turned into a line end by the terminal, which wine's console does
// not take.
TEST_F(NativeRun, APromptAsksForTheCountOnlyAtATerminal)
{
    if (!skip_unless(std::system("command -v script >/dev/null") == 0,
                     "script is not installed (Debian package bsdutils)")) {
        return;
    }
    write_pairs(2);
    // script gives the program a pseudo-terminal as its standard input and
    // output, and types what comes on its own standard input: the count and
    // Enter (a carriage return, which the terminal turns into a line end).
    RunOptions options;
    options.program =
        "script -qec " + quoted_for_shell(setting("REN_PROGRAM") + " 2>&1") + " /dev/null";
    const RunResult outcome = run("2\r", options);
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_NE(outcome.output.find("Test count: "), std::string::npos) << outcome.output;
    EXPECT_EQ(folder(), converted_folder(2));

    // The input ends at the prompt (Ctrl-D): the refusal starts a line of
    // its own, not the prompt's.
    const Folder converted = folder();
    const RunResult ended = run("\x04", options);
    EXPECT_EQ(ended.status, 2) << ended.output;
    EXPECT_NE(ended.output.find("Test count: \r\nren: expected the test count"), std::string::npos)
        << ended.output;
    EXPECT_EQ(folder(), converted);
}

} // namespace
