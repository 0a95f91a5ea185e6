// The display chosen in a terminal (tmux): one that cannot be used is an error that names
// TERM and the other displays, with status 1, never batch frames poured into it.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/tmux_session.h"

namespace {

using quorvan::test::TmuxSession;

TEST(DisplayChoice, AnUnusableTerminalIsAnErrorNamingTermAndTheOtherDisplays) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not available";
    struct Case {
        const char* term; // the variable's setting, as the shell writes it
        const char* says;
    };
    const Case cases[] = {
        {"TERM=dumb", "TERM=dumb cannot place the cursor"},
        {"TERM=no-such-terminal", "TERM=no-such-terminal is unknown to the terminfo database"},
        {"-u TERM", "TERM is not set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        // No QUORVAN_DRIVER: standard input and output are the terminal, so it is chosen.
        TmuxSession session(TmuxSession::withTerminalVerdict(std::string("env -u QUORVAN_DRIVER ") +
                                                             c.term + " " +
                                                             TmuxSession::quote(QUORVAN_BINARY)));
        ASSERT_TRUE(session.started());
        EXPECT_TRUE(session.waitFor("status 1")) << session.lastScreen();
        // The message as one line, however the terminal wrapped it.
        std::string screen = session.lastScreen();
        std::erase(screen, '\n');
        EXPECT_NE(screen.find(std::string("display tty: ") + c.says), std::string::npos) << screen;
        EXPECT_NE(screen.find("QUORVAN_DRIVER=text"), std::string::npos) << screen;
        EXPECT_EQ(screen.find("secs."), std::string::npos) << "no report frames:\n" << screen;
    }
}

} // namespace
