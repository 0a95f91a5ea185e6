// The kit's fatal path in a real terminal when the log server cannot be started.
#include "tests/support/tmux_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using quorvan::test::TmuxSession;

TEST(FatalWindowInTerminal, ShowsTheFailureWithAckAndExitsWithOneAfterEnter) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not available";
    // A runtime folder of its own: no log server of another test can own its mailslot.
    char runtime[] = "/tmp/qv-fatal-window-XXXXXX";
    ASSERT_NE(mkdtemp(runtime), nullptr);
    TmuxSession session(TmuxSession::withTerminalVerdict(
        "XDG_RUNTIME_DIR=" + std::string(runtime) +
        " QUORVAN_DRIVER=tty QUORVAN_LOGSRV=/nonexistent/htlogsrv " +
        TmuxSession::quote(FATAL_PROGRAM)));
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitFor("CreateProcess(HTlog) failure: 2 /nonexistent/htlogsrv"))
        << session.lastScreen();
    // The terminal shows a window without owner over the whole display, without its caption.
    EXPECT_TRUE(session.waitFor("ACK")) << session.lastScreen();
    session.sendKeys({"Enter"});
    EXPECT_TRUE(session.waitFor("stty same, status 1")) << session.lastScreen();
    // The kit's own message was neither logged nor shown.
    EXPECT_EQ(session.lastScreen().find("assertWMI"), std::string::npos) << session.lastScreen();
    std::filesystem::remove_all(runtime);
}

} // namespace
