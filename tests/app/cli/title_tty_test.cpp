// The program in a terminal (tmux) names the terminal after its main window, and gives the
// terminal back the title it had when the program ends.
#include <gtest/gtest.h>

#include "tests/support/tmux_session.h"

namespace {

using quorvan::test::TmuxSession;

TEST(TtyTitle, TheTerminalShowsTheMainWindowsTitleAndGetsItsOwnBack) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not available";
    TmuxSession session(
        TmuxSession::withTerminalVerdict("printf '\\033]2;before\\007'; QUORVAN_DRIVER=tty " +
                                         TmuxSession::quote(QUORVAN_BINARY)),
        100, 30);
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitFor("Process")) << session.lastScreen();
    EXPECT_TRUE(session.waitUntil([&](const std::string&) {
        return session.paneFormat("#{pane_title}") == "Quorvan";
    })) << "the pane's title is '"
        << session.paneFormat("#{pane_title}") << "'";

    session.sendKeys({"M-f", "q"});
    ASSERT_TRUE(session.waitFor("stty same, status 0")) << session.lastScreen();
    EXPECT_EQ(session.paneFormat("#{pane_title}"), "before");
}

} // namespace
