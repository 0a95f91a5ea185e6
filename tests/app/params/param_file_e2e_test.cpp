// The real program in a terminal: the interval saved from the menu comes back when the
// program starts with the saved file; a file that cannot be read ends the start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "tests/support/tmux_session.h"

namespace {

using quorvan::test::TmuxSession;

class ParamFileEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not available";
        char pattern[] = "/tmp/qv-params-e2e-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dir = pattern;
    }
    void TearDown() override {
        if (!dir.empty()) std::system(("rm -rf " + TmuxSession::quote(dir)).c_str());
    }
    std::string Command(const std::string& arguments) const {
        return "cd " + TmuxSession::quote(dir) + " && QUORVAN_DRIVER=tty exec " +
               TmuxSession::quote(QUORVAN_BINARY) + " " + arguments;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(dir + "/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static bool Gone(TmuxSession& session, const std::string& text) {
        return session.waitUntil(
            [&](const std::string& screen) { return screen.find(text) == std::string::npos; });
    }

    std::string dir;
};

TEST_F(ParamFileEndToEnd, TheSavedIntervalComesBackAtTheNextStart) {
    {
        TmuxSession session(Command(""), 100, 30);
        ASSERT_TRUE(session.started());
        ASSERT_TRUE(session.waitFor("secs.")) << session.lastScreen();

        session.sendKeys({"M-f", "t"});
        ASSERT_TRUE(session.waitFor("Sample Interval")) << session.lastScreen();
        session.sendKeys({"End", "BSpace", "BSpace", "BSpace"});
        session.type("7.5");
        session.sendKeys({"Enter"});
        ASSERT_TRUE(Gone(session, "Sample Interval")) << session.lastScreen();

        // The dialog opens on default.qv here, the focus in the file name field: Tab past
        // the path and the list to OK.
        session.sendKeys({"M-f", "s"});
        ASSERT_TRUE(session.waitFor("Save Parameters")) << session.lastScreen();
        ASSERT_TRUE(session.waitFor("default.qv")) << session.lastScreen();
        session.sendKeys({"Tab", "Tab", "Tab"});
        ASSERT_TRUE(session.waitFor("<  [OK]  >")) << session.lastScreen();
        session.sendKeys({"Enter"});
        ASSERT_TRUE(Gone(session, "Save Parameters")) << session.lastScreen();

        session.sendKeys({"M-f", "q"});
        EXPECT_EQ(std::optional<int>(0), session.waitForExit()) << session.lastScreen();
    }
    std::string saved = Read("default.qv");
    EXPECT_EQ("7.5\n", saved.substr(saved.rfind('\n', saved.size() - 2) + 1)) << saved;

    TmuxSession session(Command("default.qv"), 100, 30);
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitFor("secs.")) << session.lastScreen();
    session.sendKeys({"M-f", "t"});
    ASSERT_TRUE(session.waitFor("Sample Interval")) << session.lastScreen();
    // The field stands on the line of the Cancel button.
    EXPECT_TRUE(session.waitUntil([](const std::string& screen) {
        std::istringstream lines(screen);
        for (std::string line; std::getline(lines, line);)
            if (line.find("Cancel") != std::string::npos && line.find(" 7.5 ") != std::string::npos)
                return true;
        return false;
    })) << session.lastScreen();
    session.sendKeys({"Escape"});
    ASSERT_TRUE(Gone(session, "Sample Interval")) << session.lastScreen();
    session.sendKeys({"M-f", "q"});
    EXPECT_EQ(std::optional<int>(0), session.waitForExit()) << session.lastScreen();
}

TEST_F(ParamFileEndToEnd, AFileThatCannotBeReadAtStartEndsWithStatus1) {
    TmuxSession session(Command("missing.qv"), 100, 30);
    ASSERT_TRUE(session.started());
    // FIXME: a message box is as wide as its text, so this short name cuts the caption
    // "File Error"; the headless tests read the caption whole.
    ASSERT_TRUE(session.waitFor("missing.qv")) << session.lastScreen();
    session.sendKeys({"Enter"});
    ASSERT_TRUE(session.waitFor("Fatal Error")) << session.lastScreen();
    EXPECT_TRUE(session.waitFor("bad parameter file: missing.qv")) << session.lastScreen();
    session.sendKeys({"Enter"});
    EXPECT_EQ(std::optional<int>(1), session.waitForExit()) << session.lastScreen();
}

} // namespace
