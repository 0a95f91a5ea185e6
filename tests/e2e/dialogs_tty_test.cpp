// The program's dialogs in a terminal (tmux): what each shows as it opens, before any key
// is pressed in it.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "tests/support/tmux_session.h"

namespace {

using quorvan::test::TmuxSession;

// A folder of its own for each test, where the program runs.
class TtyDialogs : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not available";
        char pattern[] = "/tmp/quorvan-dialogs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        char real[PATH_MAX];
        ASSERT_NE(realpath(pattern, real), nullptr);
        dir_ = real;
    }
    void TearDown() override {
        if (!dir_.empty()) std::system(("rm -rf " + TmuxSession::quote(dir_)).c_str());
    }
    std::string Command(const std::string& arguments = "") const {
        return "cd " + TmuxSession::quote(dir_) + " && QUORVAN_DRIVER=tty exec " +
               TmuxSession::quote(QUORVAN_BINARY) + arguments;
    }
    std::string dir_;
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

} // namespace
