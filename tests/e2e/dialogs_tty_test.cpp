// The program's dialogs in a terminal (tmux): what each shows as it opens, where the focus
// and the button Enter presses are, and what its keys and clicks do; and the main window's
// own keys.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "tests/support/tmux_session.h"

namespace {

using quorvan::test::ScratchFolder;
using quorvan::test::TmuxSession;

// A folder of its own for each test, where the program runs.
class TtyDialogs : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not available";
    }
    std::string Command(const std::string& arguments = "") const {
        return "cd " + TmuxSession::quote(dir_) + " && QUORVAN_DRIVER=tty exec " +
               TmuxSession::quote(QUORVAN_BINARY) + arguments;
    }
    const ScratchFolder folder_{"quorvan-dialogs"};
    const std::string dir_ = folder_.path();
};

TEST_F(TtyDialogs, TheFileDialogShowsItsFolderAndItsListAsItOpens) {
    mkdir((dir_ + "/sub").c_str(), 0755);
    std::ofstream(dir_ + "/kept.qv") << "x";
    TmuxSession session(Command(), 100, 30);
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitFor("Process")) << session.lastScreen();
    session.sendKeys({"M-f", "s"});
    ASSERT_TRUE(session.waitFor("Save Parameters")) << session.lastScreen();
    EXPECT_TRUE(session.waitUntil([&](const std::string& screen) {
        return screen.find(dir_) != std::string::npos &&
               screen.find("[sub]") != std::string::npos &&
               screen.find("kept.qv") != std::string::npos &&
               screen.find("OK") != std::string::npos;
    })) << "the path field, the list and the OK button as the dialog opens:\n"
        << session.lastScreen();
}

// The line of the screen that holds text; empty when none does.
std::string LineWith(const std::string& screen, const std::string& text) {
    const size_t at = screen.find(text);
    if (at == std::string::npos) return "";
    const size_t start = screen.rfind('\n', at);
    const size_t begin = start == std::string::npos ? 0 : start + 1;
    return screen.substr(begin, screen.find('\n', at) - begin);
}

TEST_F(TtyDialogs, AMessageBoxIsWideEnoughForItsWholeCaptionAndCloseBox) {
    // A missing parameter file: its "File Error" box, then the fatal end's box, each
    // answered with Enter, then status 1.
    TmuxSession session(Command(" missing.qv"), 100, 30);
    ASSERT_TRUE(session.started());
    for (const std::string caption : {"File Error", "Fatal Error"}) {
        EXPECT_TRUE(session.waitUntil([&](const std::string& screen) {
            const std::string title = " " + caption + " ";
            const std::string line = LineWith(screen, title);
            return !line.empty() && line.find("[X]", line.find(title)) != std::string::npos;
        })) << caption
            << ", then its close box, in the top border:\n"
            << session.lastScreen();
        session.sendKeys({"Enter"});
    }
    EXPECT_EQ(session.waitForExit(), std::optional<int>(1)) << session.lastScreen();
}

TEST_F(TtyDialogs, TheCauseOfAFileErrorWaitsUntilTheTerminalIsGivenBack) {
    // Written to standard error while the windows are up, the cause would land among them.
    TmuxSession session(Command(" missing.qv"), 100, 30);
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitFor("File Error")) << session.lastScreen();
    session.sendKeys({"Enter"});
    ASSERT_TRUE(session.waitFor("Fatal Error")) << session.lastScreen();
    EXPECT_EQ(session.capture().find("No such file"), std::string::npos) << session.lastScreen();
    session.sendKeys({"Enter"});
    EXPECT_EQ(session.waitForExit(), std::optional<int>(1)) << session.lastScreen();
    const std::string after = session.capture(true);
    EXPECT_NE(after.find("Quorvan: missing.qv: No such file or directory\n"
                         "Quorvan: Fatal Error: bad parameter file: missing.qv"),
              std::string::npos)
        << after;
}

// A press and a release of the left button at a cell, as a terminal reports them (button,
// column + 33, row + 33).
std::string Click(int column, int row) {
    const std::string at{static_cast<char>(33 + column), static_cast<char>(33 + row)};
    return "\033[M " + at + "\033[M#" + at;
}

TEST_F(TtyDialogs, TheIntervalDialogShowsItsButtonsAndItsBarAnswersOnTheArrowsRow) {
    TmuxSession session(Command(), 100, 30);
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitFor("Process")) << session.lastScreen();
    session.sendKeys({"M-f", "t"});
    // The focus is in the field; OK, the button Enter presses, has the heavy border.
    ASSERT_TRUE(session.waitFor("<   OK   >")) << session.lastScreen();
    EXPECT_TRUE(session.waitFor("[ Cancel ]")) << session.lastScreen();
    session.sendKeys({"Tab", "Tab"});
    EXPECT_TRUE(session.waitUntil([](const std::string& s) {
        return s.find("[   OK   ]") != std::string::npos &&
               s.find("<[Cancel]>") != std::string::npos;
    })) << "the focused Cancel is marked and is the one Enter presses:\n"
        << session.lastScreen();
    // The bar's row with its arrows (the terminal's line-drawing ',' and '+'), clicked on
    // the right arrow: one step, from 2.0 to 2.1.
    const std::vector<std::string> rows = TmuxSession::rows(session.capture());
    int row = -1;
    size_t arrow = std::string::npos;
    for (size_t r = 0; r < rows.size() && row < 0; ++r)
        if (const size_t left = rows[r].find(",aaa"); left != std::string::npos) {
            row = static_cast<int>(r);
            arrow = rows[r].find('+', left);
        }
    ASSERT_GE(row, 0) << session.lastScreen();
    ASSERT_NE(arrow, std::string::npos) << session.lastScreen();
    session.type(Click(static_cast<int>(arrow), row));
    EXPECT_TRUE(session.waitFor("2.1")) << session.lastScreen();
}

TEST_F(TtyDialogs, TheFileDialogShowsItsLabelsWholeAndEnterRelistsWithoutSaving) {
    TmuxSession session(Command(), 100, 30);
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitFor("Process")) << session.lastScreen();
    session.sendKeys({"M-f", "s"});
    ASSERT_TRUE(session.waitUntil([](const std::string& s) {
        return s.find("file name") != std::string::npos &&
               s.find("< filter >") != std::string::npos &&
               s.find("[   OK   ]") != std::string::npos;
    })) << "the whole label, and filter as the button Enter presses:\n"
        << session.lastScreen();
    // The focus starts in the file name field, so Enter relists and saves nothing; Escape
    // does nothing in this dialog.
    std::ofstream(dir_ + "/other.qv") << "x";
    session.sendKeys({"Enter", "Escape"});
    EXPECT_TRUE(session.waitFor("other.qv")) << session.lastScreen();
    struct stat saved;
    EXPECT_NE(stat((dir_ + "/default.qv").c_str(), &saved), 0) << "nothing saved";
    EXPECT_TRUE(session.waitFor("Save Parameters")) << session.lastScreen();
    // Tab from the name field: path, list, OK.
    session.sendKeys({"Tab", "Tab", "Tab"});
    EXPECT_TRUE(session.waitFor("<  [OK]  >")) << session.lastScreen();
}

TEST_F(TtyDialogs, TheMainWindowsKeysQuitAndHelpAndTheMenusArrows) {
    TmuxSession session(Command(), 100, 30);
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitFor("Process")) << session.lastScreen();
    // Right from Report only highlights Help; Right again opens File's list.
    session.sendKeys({"M-r", "Right", "Right"});
    EXPECT_TRUE(session.waitFor("Time Interval")) << session.lastScreen();
    EXPECT_EQ(session.capture().find("Help - "), std::string::npos) << session.lastScreen();
    session.sendKeys({"Escape", "Escape", "F1"});
    EXPECT_TRUE(session.waitFor("Help - quorvan.hlp")) << session.lastScreen();
    session.sendKeys({"Escape"});
    ASSERT_TRUE(session.waitUntil([](const std::string& s) {
        return s.find("Help - ") == std::string::npos;
    })) << session.lastScreen();
    session.sendKeys({"q"});
    EXPECT_EQ(session.waitForExit(), std::optional<int>(0)) << session.lastScreen();
}

} // namespace
