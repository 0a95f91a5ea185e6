// The example program of the window system on the tty driver, in a tmux terminal: its menu,
// its dialog, its scrolled text and a resize, driven by keys and read off the screen.
#include "tests/support/tmux_session.h"

#include <gtest/gtest.h>
#include <memory>
#include <sstream>

namespace {

using quorvan::test::TmuxSession;

std::vector<std::string> rowsOf(const std::string& screen) {
    std::vector<std::string> rows;
    std::istringstream in(screen);
    for (std::string row; std::getline(in, row);)
        rows.push_back(row);
    return rows;
}

bool rowStartsWith(const std::string& screen, size_t index, const std::string& text) {
    const std::vector<std::string> rows = rowsOf(screen);
    return index < rows.size() && rows[index].rfind(text, 0) == 0;
}

class ExampleOnTty : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!TmuxSession::available())
            GTEST_SKIP() << "tmux is not installed (scripts/deps.sh test installs it)";
        session = std::make_unique<TmuxSession>(TmuxSession::withTerminalVerdict(
            "QUORVAN_DRIVER=tty " + TmuxSession::quote(QV_EXAMPLE)));
        ASSERT_TRUE(session->started());
        ASSERT_TRUE(session->waitFor("Line 1 of the example text")) << session->lastScreen();
    }
    void openFileMenu() {
        session->sendKeys({"M-f"});
        ASSERT_TRUE(session->waitFor("Add line")) << session->lastScreen();
    }
    std::unique_ptr<TmuxSession> session;
};

TEST_F(ExampleOnTty, TheWindowFillsTheTerminalWithItsMenuBarAndScrollBar) {
    // The menu bar on the top row, the text below it, and the vertical bar in the last
    // column from the top of the client area to the bottom.
    EXPECT_TRUE(session->waitUntil([](const std::string& s) {
        const std::vector<std::string> rows = rowsOf(s);
        if (rows.size() != 30 || rows[0] != " File  Help" ||
            rows[1].rfind("Chosen: (nothing)", 0) != 0 ||
            rows[29].rfind("Line 28 of the example text", 0) != 0)
            return false;
        for (size_t row = 1; row < 30; ++row)
            if (rows[row].size() != 100) return false;
        return true;
    })) << session->lastScreen();
}

TEST_F(ExampleOnTty, TheMenuOpensByAltLetterOrF10AndChooses) {
    openFileMenu();
    session->sendKeys({"Down", "Down", "Enter"}); // Choose..., Message, Add line
    EXPECT_TRUE(session->waitFor("Added line 1")) << session->lastScreen();
    session->sendKeys({"F10"});
    session->sendKeys({"Enter"});
    ASSERT_TRUE(session->waitFor("Add line")) << session->lastScreen();
    session->sendKeys({"a"}); // the access letter of "Add line"
    EXPECT_TRUE(session->waitFor("Added line 2")) << session->lastScreen();
    // Escape leaves an open menu without choosing.
    openFileMenu();
    session->sendKeys({"Escape"});
    EXPECT_TRUE(session->waitUntil([](const std::string& screen) {
        return screen.find("Add line") == std::string::npos;
    })) << session->lastScreen();
}

TEST_F(ExampleOnTty, TheDialogTakesTypedTextAndTab) {
    openFileMenu();
    session->sendKeys({"Enter"}); // Choose...
    ASSERT_TRUE(session->waitFor("Choose a fruit")) << session->lastScreen();
    // The name field has the focus: typing and editing keys work in it.
    session->type("Pear");
    session->sendKeys({"BSpace", "Home", "Delete"});
    session->type("T");
    EXPECT_TRUE(session->waitFor("Tea")) << session->lastScreen();
    session->sendKeys({"Enter"}); // OK, the default button
    EXPECT_TRUE(session->waitFor("Chosen: Tea")) << session->lastScreen();
    // Tab moves on to the list, where the arrow keys choose a fruit for the field.
    openFileMenu();
    session->sendKeys({"Enter"});
    ASSERT_TRUE(session->waitFor("Choose a fruit")) << session->lastScreen();
    session->sendKeys({"Tab", "Down"});
    session->sendKeys({"Enter"});
    EXPECT_TRUE(session->waitFor("Chosen: Apple")) << session->lastScreen();
    // Shift+Tab back from the list to the field; Escape cancels the dialog.
    openFileMenu();
    session->sendKeys({"Enter"});
    ASSERT_TRUE(session->waitFor("Choose a fruit")) << session->lastScreen();
    // Tabbing into the field selects its text, so what is typed replaces it.
    session->sendKeys({"Tab", "BTab"});
    session->type("Plum");
    EXPECT_TRUE(session->waitFor("Plum")) << session->lastScreen();
    session->sendKeys({"Escape"});
    EXPECT_TRUE(session->waitUntil([](const std::string& screen) {
        return screen.find("Choose a fruit") == std::string::npos &&
               rowStartsWith(screen, 1, "Chosen: Apple ");
    })) << session->lastScreen();
}

// 41 lines in 29 rows: the text scrolls from line 0 to line 12; a page is 28 lines.
TEST_F(ExampleOnTty, TheScrollKeysScrollTheText) {
    struct Step {
        std::string key;
        size_t row;
        std::string text;
    };
    const Step steps[] = {
        {"Down", 1, "Line 1 of the example text"},  {"NPage", 1, "Line 12 of the example text"},
        {"Up", 1, "Line 11 of the example text"},   {"PPage", 1, "Chosen: (nothing)"},
        {"End", 29, "Line 40 of the example text"}, {"Home", 1, "Chosen: (nothing)"},
    };
    for (const Step& step : steps) {
        session->sendKeys({step.key});
        EXPECT_TRUE(session->waitUntil([&](const std::string& s) {
            return rowStartsWith(s, step.row, step.text);
        })) << step.key
            << "\n"
            << session->lastScreen();
    }
}

// A press and a release at a cell, as a terminal reports them (button, column + 33,
// row + 33); columns below 95 keep every byte of the report plain ASCII.
std::string click(int column, int row) {
    const std::string at{static_cast<char>(33 + column), static_cast<char>(33 + row)};
    return "\033[M " + at + "\033[M#" + at;
}

TEST_F(ExampleOnTty, TheMouseWorksTheScrollBarAndTheMenu) {
    session->resize(60, 20);
    ASSERT_TRUE(session->waitUntil([](const std::string& s) {
        return rowStartsWith(s, 19, "Line 18 of the example text");
    })) << session->lastScreen();
    session->type(click(59, 19)); // the down arrow
    EXPECT_TRUE(session->waitUntil([](const std::string& s) {
        return rowStartsWith(s, 1, "Line 1 of the example text");
    })) << session->lastScreen();
    session->type(click(59, 10)); // the track below the thumb: a page
    EXPECT_TRUE(session->waitUntil([](const std::string& s) {
        return rowStartsWith(s, 1, "Line 19 of the example text");
    })) << session->lastScreen();
    session->type(click(2, 0)); // "File"
    ASSERT_TRUE(session->waitFor("Add line")) << session->lastScreen();
    session->type(click(4, 4)); // "Add line"
    EXPECT_TRUE(session->waitFor("Added line 1")) << session->lastScreen();
}

TEST_F(ExampleOnTty, AResizeRepaintsAtTheNewSizeDownToATinyTerminal) {
    session->resize(60, 20);
    EXPECT_TRUE(session->waitUntil([](const std::string& s) {
        const std::vector<std::string> rows = rowsOf(s);
        return rows.size() == 20 && rows[1].size() == 60 &&
               rows[19].rfind("Line 18 of the example text", 0) == 0;
    })) << session->lastScreen();
    session->resize(20, 6);
    EXPECT_TRUE(session->waitUntil([](const std::string& s) {
        const std::vector<std::string> rows = rowsOf(s);
        return rows.size() == 6 && rows[0] == " File  Help" &&
               rows[5].rfind("Line 4 of the examp", 0) == 0;
    })) << session->lastScreen();
    session->resize(100, 30);
    EXPECT_TRUE(session->waitUntil([](const std::string& s) {
        return rowStartsWith(s, 29, "Line 28 of the example text");
    })) << session->lastScreen();
}

TEST_F(ExampleOnTty, CtrlCEndsTheProgramAndLeavesTheTerminalSane) {
    session->sendKeys({"C-c"});
    EXPECT_TRUE(session->waitFor("stty same, status 0")) << session->lastScreen();
}

} // namespace
