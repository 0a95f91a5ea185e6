// The tty driver end to end: the demo program in a tmux terminal, driven by keys, checked
// on the screen, and the terminal's settings compared before and after it ran.
#include "tests/support/tmux_session.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using quorvan::test::TmuxSession;

std::string demoCommand() {
    return TmuxSession::withTerminalVerdict(TmuxSession::quote(QV_TTY_DEMO));
}

class TtyDemo : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!TmuxSession::available())
            GTEST_SKIP() << "tmux is not installed (scripts/deps.sh test installs it)";
        session = std::make_unique<TmuxSession>(demoCommand());
        ASSERT_TRUE(session->started());
        ASSERT_TRUE(session->waitFor("tty demo")) << session->lastScreen();
    }
    std::unique_ptr<TmuxSession> session;
};

TEST_F(TtyDemo, SurfacesAreComposedWithTheBoxAboveTheMainWindow) {
    // The box (columns 40 to 59 of rows 3 to 7) stands over the main window's lines there.
    EXPECT_TRUE(session->waitUntil([](const std::string& screen) {
        const size_t above = screen.find(" line 4");
        if (screen.find(" line 1") == std::string::npos ||
            screen.find("size 1600x480.") == std::string::npos || above == std::string::npos)
            return false;
        const std::string row = screen.substr(above, screen.find('\n', above) - above);
        return row.size() > 60 && row[40] != ' ' && row.substr(42, 5) == "above" && row[59] != ' ';
    })) << session->lastScreen();
}

TEST_F(TtyDemo, KeysArriveAsVirtualKeysAndCharacters) {
    struct Case {
        std::string key;
        std::string seen;
    };
    const Case cases[] = {
        {"F10", "last key 121."},    {"M-f", "last key 70 alt."},   {"Up", "last key 38."},
        {"NPage", "last key 34."},   {"PPage", "last key 33."},     {"Home", "last key 36."},
        {"End", "last key 35."},     {"BTab", "last key 9 shift."}, {"Tab", "last key 9."},
        {"Enter", "last key 13."},   {"Escape", "last key 27."},    {"Space", "last key 32."},
        {"BSpace", "last key 8."},   {"DC", "last key 46."},        {"q", "last key 81."},
        {"Q", "last key 81 shift."}, {".", "last char 46."},
    };
    for (const Case& c : cases) {
        session->sendKeys({c.key});
        EXPECT_TRUE(session->waitFor(c.seen)) << c.key << "\n" << session->lastScreen();
    }
}

// The terminal's mouse reports (button, column + 33, row + 33), as a terminal sends them;
// positions arrive as the last pixel of the cell, across and down.
TEST_F(TtyDemo, TheMouseArrivesAsPressReleaseDragAndWheel) {
    struct Case {
        std::string report;
        std::string seen;
    };
    const Case cases[] = {
        {"\033[M #%", "last down 47,79."},  // left button pressed at column 2, row 4
        {"\033[M@&%", "last move 95,79."},  // moved to column 5 with the button held
        {"\033[M#&%", "last up 95,79."},    // released
        {"\033[M`#%", "last wheel 47,1."},  // wheel turned away from the user
        {"\033[Ma#%", "last wheel 47,-1."}, // and towards
    };
    for (const Case& c : cases) {
        session->type(c.report);
        EXPECT_TRUE(session->waitFor(c.seen)) << c.seen << "\n" << session->lastScreen();
    }
}

TEST_F(TtyDemo, AResizeReachesTheProgramEvenDownToATinyTerminal) {
    session->resize(60, 20);
    EXPECT_TRUE(session->waitFor("size 960x320.")) << session->lastScreen();
    session->resize(20, 6);
    EXPECT_TRUE(session->waitUntil([](const std::string& screen) {
        return screen.rfind("tty demo", 0) == 0 && screen.find("x above") != std::string::npos;
    })) << session->lastScreen();
    session->resize(100, 30);
    EXPECT_TRUE(session->waitFor("last resize 1600,480.")) << session->lastScreen();
    session->sendKeys({"C-c"});
    EXPECT_TRUE(session->waitFor("stty same, status 0")) << session->lastScreen();
}

TEST_F(TtyDemo, AFatalEndShowsItsBoxUntilAKeyThenRestores) {
    session->sendKeys({"f"});
    ASSERT_TRUE(session->waitFor("Press a key to end.")) << session->lastScreen();
    EXPECT_TRUE(session->waitFor("Demo fatal end: the box stays")) << session->lastScreen();
    session->sendKeys({"x"});
    EXPECT_TRUE(session->waitFor("stty same, status 1")) << session->lastScreen();
    EXPECT_NE(session->lastScreen().find("Demo fatal end\n"), std::string::npos);
}

// Ctrl-C (Close, the normal end), exit() without stopping the driver, and a crash signal.
TEST_F(TtyDemo, EveryWayOutLeavesTheTerminalAsItWas) {
    struct Case {
        std::string key;
        bool normalEnd;
    };
    // A crash still ends the program through its signal (or the sanitizer's report): any
    // status but 0.
    const Case cases[] = {{"C-c", true}, {"e", true}, {"s", false}};
    for (const Case& c : cases) {
        if (!session) {
            session = std::make_unique<TmuxSession>(demoCommand());
            ASSERT_TRUE(session->waitFor("tty demo")) << session->lastScreen();
        }
        session->sendKeys({c.key});
        EXPECT_TRUE(session->waitUntil([&](const std::string& screen) {
            const size_t at = screen.find("stty same, status ");
            return at != std::string::npos &&
                   (screen.compare(at, 20, "stty same, status 0\n") == 0) == c.normalEnd;
        })) << c.key
            << "\n"
            << session->lastScreen();
        session.reset();
    }
}

} // namespace

// A terminal that cannot place the cursor, or one ncurses does not know, is refused, so that
// the window system can go on to the next driver.
TEST(TtyDriver, ATerminalThatCannotShowWindowsIsRefused) {
    if (!TmuxSession::available())
        GTEST_SKIP() << "tmux is not installed (scripts/deps.sh test installs it)";
    for (const std::string term : {"dumb", "no-such-terminal"}) {
        TmuxSession session("TERM=" + term + " " + TmuxSession::quote(QV_TTY_DEMO) +
                            "; echo \"status $?\"; exec sleep 600");
        ASSERT_TRUE(session.started());
        EXPECT_TRUE(session.waitFor("status 2")) << term << "\n" << session.lastScreen();
        EXPECT_NE(session.lastScreen().find("tty driver: not available"), std::string::npos);
    }
}
