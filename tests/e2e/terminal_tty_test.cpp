// The program in terminals as people run it (tmux, with TERM and the locale as a user's shell
// sets them): the mouse past column 223, Ctrl-Z from a shell with job control, the mark of a
// focused list, the help viewer as the terminal is resized, a dialog larger than the
// terminal; and with the Linux console's terminal type, lists with all their edges and the
// screen left clean at the end, as on a VT100.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "tests/support/tmux_session.h"

namespace {

using quorvan::test::ScratchFolder;
using quorvan::test::TmuxSession;

// A folder of its own for each test, where the program runs.
class TtyTerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not available";
    }
    // The program on the terminal display with this TERM, in the folder. For the Linux
    // console's type ncurses would try the console's mouse server (gpm), which a
    // pseudo-terminal has not; its library, loaded and dropped again, leaves an allocation
    // that the leak checker of the sanitizer build reports at the end.
    std::string Program(const std::string& term = "xterm-256color") const {
        return "TERM=" + term + (term == "linux" ? " NCURSES_GPM_TERMS=" : "") +
               " LANG=C.UTF-8 QUORVAN_DRIVER=tty QUORVAN_DATADIR=" +
               TmuxSession::quote(QUORVAN_HELP_DIR) + " " + TmuxSession::quote(QUORVAN_BINARY);
    }
    std::string Command(const std::string& term = "xterm-256color") const {
        return "cd " + TmuxSession::quote(dir_) + " && exec env " + Program(term);
    }
    const ScratchFolder folder_{"quorvan-terminal"};
    const std::string dir_ = folder_.path();
};

TEST_F(TtyTerminal, ClicksAndTheWheelArriveInSgrReportsPastColumn223) {
    // tmux's and screen's entries name only the X10 form, whose columns end at 223; xterm's
    // names SGR reports.
    for (const std::string term : {"tmux-256color", "screen", "xterm-256color"}) {
        SCOPED_TRACE(term);
        // Ten rows: the report is always longer than the window, so its bar can scroll it.
        TmuxSession session(Command(term), 250, 10);
        ASSERT_TRUE(session.started());
        ASSERT_TRUE(session.waitFor("avail. KB")) << session.lastScreen();
        // The down arrow of the bar in the last column, on the row above the bottom bar: one
        // line down, and the time line is gone.
        session.type("\033[<0;250;9M\033[<0;250;9m");
        EXPECT_TRUE(session.waitUntil([](const std::string& s) {
            return s.find("secs.") == std::string::npos && s.find("avail. KB") != std::string::npos;
        })) << session.lastScreen();
        // The wheel turned towards the user at column 231: three lines more.
        session.type("\033[<65;231;5M");
        EXPECT_TRUE(session.waitUntil([](const std::string& s) {
            return s.find("avail. KB") == std::string::npos;
        })) << session.lastScreen();
        if (term == "xterm-256color") continue;
        // Where the entry names X10 reports, they still work: a click on File opens its menu.
        session.type("\033[M #!\033[M##!");
        EXPECT_TRUE(session.waitFor("Time Interval")) << session.lastScreen();
    }
}

TEST_F(TtyTerminal, CtrlZStopsTheJobWithTheTerminalGivenBackAndFgRepaintsIt) {
    TmuxSession session(
        "cd " + TmuxSession::quote(dir_) + " && PS1='$ ' exec bash --norc --noprofile -i", 100, 30);
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitFor("$")) << session.lastScreen();
    session.type("before=$(stty -g); " + Program());
    session.sendKeys({"Enter"});
    ASSERT_TRUE(session.waitFor("avail. KB")) << session.lastScreen();

    session.sendKeys({"C-z"});
    ASSERT_TRUE(session.waitUntil([](const std::string& s) {
        return s.find("Stopped") != std::string::npos && s.find("avail. KB") == std::string::npos;
    })) << "the shell's screen, with the job stopped:\n"
        << session.lastScreen();
    session.type("[ \"$(stty -g)\" = \"$before\" ] && echo same while stopped");
    session.sendKeys({"Enter"});
    EXPECT_TRUE(session.waitFor("same while stopped")) << session.lastScreen();

    session.type("fg");
    session.sendKeys({"Enter"});
    EXPECT_TRUE(session.waitUntil([](const std::string& s) {
        const std::vector<std::string> rows = TmuxSession::rows(s);
        return !rows.empty() && rows[0].starts_with(" File  Snap") &&
               s.find("avail. KB") != std::string::npos && s.find("$ fg") == std::string::npos;
    })) << "the whole window drawn again:\n"
        << session.lastScreen();

    session.sendKeys({"q"});
    ASSERT_TRUE(session.waitUntil([](const std::string& s) {
        return s.find("avail. KB") == std::string::npos;
    })) << session.lastScreen();
    session.type("[ \"$(stty -g)\" = \"$before\" ] && echo same after the end");
    session.sendKeys({"Enter"});
    EXPECT_TRUE(session.waitFor("same after the end")) << session.lastScreen();
}

// Whether the row holding text has it underlined (an "ESC [ 4 m", alone or among other
// attributes, between the row's start and the text).
bool Underlined(const std::string& styled, const std::string& text) {
    const size_t at = styled.find(text);
    if (at == std::string::npos) return false;
    const size_t row = styled.rfind('\n', at);
    const std::string before = styled.substr(row == std::string::npos ? 0 : row + 1,
                                             at - (row == std::string::npos ? 0 : row + 1));
    const size_t mark = before.rfind("\033[4m");
    const size_t reset = before.rfind("\033[0m");
    return mark != std::string::npos && (reset == std::string::npos || reset < mark);
}

TEST_F(TtyTerminal, TheFocusedListMarksItsItem) {
    TmuxSession session(Command(), 100, 30);
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitFor("Process")) << session.lastScreen();
    session.sendKeys({"M-f", "s"});
    ASSERT_TRUE(session.waitFor("[..]")) << session.lastScreen();
    EXPECT_FALSE(Underlined(session.captureStyled(), "[..]"));
    // From the file name field: the path, then the list, nothing in it chosen yet.
    session.sendKeys({"Tab", "Tab"});
    EXPECT_TRUE(session.waitUntil([&](const std::string&) {
        return Underlined(session.captureStyled(), "[..]");
    })) << session.captureStyled();
    session.sendKeys({"Tab"});
    EXPECT_TRUE(session.waitUntil([&](const std::string&) {
        return !Underlined(session.captureStyled(), "[..]");
    })) << session.captureStyled();

    // The font dialog opens with the focus in its face list, on the header's face; Alt+Y
    // moves it to the style list, on the header's style.
    session.sendKeys({"Tab", "Enter"});
    ASSERT_TRUE(session.waitUntil([](const std::string& s) {
        return s.find("Save Parameters") == std::string::npos;
    })) << session.lastScreen();
    session.sendKeys({"M-f", "h"});
    ASSERT_TRUE(session.waitFor("Font style:")) << session.lastScreen();
    EXPECT_TRUE(session.waitUntil([&](const std::string&) {
        return Underlined(session.captureStyled(), "Arial") &&
               !Underlined(session.captureStyled(), "Bold");
    })) << session.captureStyled();
    session.sendKeys({"M-y"});
    EXPECT_TRUE(session.waitUntil([&](const std::string&) {
        return !Underlined(session.captureStyled(), "Arial") &&
               Underlined(session.captureStyled(), "Bold");
    })) << session.captureStyled();
}

TEST_F(TtyTerminal, TheHelpViewerRewrapsAsTheTerminalNarrowsAndQClosesIt) {
    TmuxSession session(Command(), 100, 30);
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitFor("Process")) << session.lastScreen();
    session.sendKeys({"F1"});
    // The help's second and fourth lines end in these words, past column 60.
    ASSERT_TRUE(session.waitUntil([](const std::string& s) {
        return s.find("at an interval") != std::string::npos &&
               s.find("in its window. Rates") != std::string::npos;
    })) << session.lastScreen();
    session.resize(50, 30);
    EXPECT_TRUE(session.waitUntil([](const std::string& s) {
        const std::vector<std::string> rows = TmuxSession::rows(s);
        const auto onARow = [&](const std::string& word) {
            for (const std::string& row : rows)
                if (row.find(word) != std::string::npos && row.size() <= 50) return true;
            return false;
        };
        return onARow("interval") && onARow("Rates") && onARow("Help - quorvan.hlp");
    })) << "the words past the narrower viewer's edge on lines of their own:\n"
        << session.lastScreen();
    session.sendKeys({"q"});
    EXPECT_TRUE(session.waitUntil([](const std::string& s) {
        return s.find("Help - ") == std::string::npos && s.find("Process") != std::string::npos;
    })) << session.lastScreen();
}

TEST_F(TtyTerminal, ADialogLargerThanTheTerminalShowsItsFocusedControl) {
    TmuxSession session(Command(), 40, 12);
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitFor("File")) << session.lastScreen();
    session.sendKeys({"M-f", "s"});
    ASSERT_TRUE(session.waitFor("file name")) << session.lastScreen();
    // Tab from the file name field: the path, the list, OK, Cancel, each on the screen as it
    // gets the focus; then back to the name field.
    session.sendKeys({"Tab", "Tab", "Tab"});
    EXPECT_TRUE(session.waitFor("[OK]")) << session.lastScreen();
    session.sendKeys({"Tab"});
    EXPECT_TRUE(session.waitFor("[Cancel]")) << session.lastScreen();
    session.sendKeys({"BTab", "BTab", "BTab", "BTab"});
    EXPECT_TRUE(session.waitUntil([](const std::string& s) {
        return s.find("default.qv") != std::string::npos && s.find("[Cancel]") == std::string::npos;
    })) << session.lastScreen();

    // A terminal made smaller with the focus low in the dialog keeps it in view.
    session.resize(100, 30);
    session.sendKeys({"Tab", "Tab", "Tab", "Tab"});
    ASSERT_TRUE(session.waitFor("[Cancel]")) << session.lastScreen();
    session.resize(40, 12);
    EXPECT_TRUE(session.waitUntil([](const std::string& s) {
        return s.find("[Cancel]") != std::string::npos;
    })) << session.lastScreen();
    session.sendKeys({"Enter"});
    EXPECT_TRUE(session.waitUntil([](const std::string& s) {
        return s.find("file name") == std::string::npos;
    })) << session.lastScreen();
}

TEST_F(TtyTerminal, OnTheLinuxConsoleAListKeepsItsEdges) {
    TmuxSession session(Command("linux"), 80, 25);
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitFor("Process")) << session.lastScreen();
    session.sendKeys({"M-f", "s"});
    // The line-drawing characters as the terminal's alternate set names them: the corner
    // 'l' and 'q' above the first item, 'x' on either side of it. In a UTF-8 locale the
    // wide-character ncurses draws them as Unicode's box characters, taken here as those.
    EXPECT_TRUE(session.waitUntil([](std::string s) {
        for (const auto& [box, letter] :
             {std::pair{"\u250c", "l"}, {"\u2500", "q"}, {"\u2510", "k"}, {"\u2502", "x"}})
            for (size_t at; (at = s.find(box)) != std::string::npos;)
                s.replace(at, std::string_view(box).size(), letter);
        const std::vector<std::string> rows = TmuxSession::rows(s);
        for (size_t r = 1; r < rows.size(); ++r) {
            const size_t item = rows[r].find("x[..]");
            if (item == std::string::npos) continue;
            const size_t right = rows[r].find('x', item + 5);
            return rows[r - 1].compare(item, 2, "lq") == 0 && right != std::string::npos &&
                   rows[r - 1].size() > right && rows[r - 1][right] == 'k';
        }
        return false;
    })) << session.lastScreen();
}

TEST_F(TtyTerminal, WithoutAnAlternateScreenTheLastFrameIsClearedOnTheWayOut) {
    for (const std::string term : {"linux", "vt100"}) {
        SCOPED_TRACE(term);
        TmuxSession session(TmuxSession::withTerminalVerdict(Program(term)), 80, 25);
        ASSERT_TRUE(session.started());
        ASSERT_TRUE(session.waitFor("Process")) << session.lastScreen();
        session.sendKeys({"q"});
        ASSERT_TRUE(session.waitFor("stty same, status 0")) << session.lastScreen();
        EXPECT_EQ(session.lastScreen().find("Process"), std::string::npos) << session.lastScreen();
        EXPECT_EQ(session.lastScreen().find("File  Snap"), std::string::npos)
            << session.lastScreen();
    }
}

} // namespace
