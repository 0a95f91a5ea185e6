// The real program in a terminal: on a recording replayed (whole screens of each report
// compared with the expected text) and on this machine's live data.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/platform.h"
#include "tests/e2e/e2e_recording.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/tmux_session.h"

namespace {

using quorvan::test::ScratchFolder;
using quorvan::test::TmuxSession;

std::string ReadFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The expected screen, with the time of the current sample put in for "HH:MM:SS.mmm".
std::string ExpectedScreen(const std::string& name, const std::string& time) {
    std::string screen = ReadFile(std::string(QUORVAN_E2E_SCREENS) + "/" + name);
    const std::string mark = "HH:MM:SS.mmm";
    for (size_t at; (at = screen.find(mark)) != std::string::npos;)
        screen.replace(at, mark.size(), time);
    return screen;
}

class ReplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not available";
        // Stamped a second ago, so that with the interval of 999 s no further sample is due.
        SYSTEMTIME now;
        GetSystemTime(&now);
        current_ = e2e::Earlier(now, 1000);
        const SYSTEMTIME& current = current_;
        char time[32];
        snprintf(time, sizeof time, "%02d:%02d:%02d.%03d", current.wHour, current.wMinute,
                 current.wSecond, current.wMilliseconds);
        time_ = time;
        e2e::WriteRecording(dir_ + "/data.qvperf", current);
        e2e::WriteStillParams(dir_ + "/still.qv");
    }
    std::string Command() const {
        return "cd " + TmuxSession::quote(dir_) +
               " && TZ=UTC QUORVAN_DRIVER=tty QUORVAN_PERFDATA=data.qvperf exec " +
               TmuxSession::quote(QUORVAN_BINARY) + " still.qv";
    }
    // Waits for the screen to hold text, then compares it whole.
    void ExpectScreen(TmuxSession& session, const std::string& text, const std::string& name) {
        ASSERT_TRUE(session.waitFor(text)) << session.lastScreen();
        const std::string expected = ExpectedScreen(name, time_);
        EXPECT_TRUE(session.waitUntil([&](const std::string& s) { return s == expected; }))
            << "expected:\n"
            << expected << "\nshown:\n"
            << session.lastScreen();
    }

    const ScratchFolder folder_{"quorvan-e2e"};
    const std::string dir_ = folder_.path();
    std::string time_;
    SYSTEMTIME current_;
};

TEST_F(ReplayTest, EachReportAsAScreen) {
    TmuxSession session(Command(), 100, 30);
    ASSERT_TRUE(session.started());
    ExpectScreen(session, "2.0 secs.", "resources.txt");

    session.sendKeys({"M-r", "v"});
    ExpectScreen(session, "avail. bytes", "values.txt");

    session.sendKeys({"M-r", "d"});
    ExpectScreen(session, "Counter Descriptions", "descriptions.txt");

    session.sendKeys({"M-f", "q"});
    EXPECT_EQ(session.waitForExit(), std::optional<int>(0)) << session.lastScreen();
}

TEST_F(ReplayTest, ResizeAndTinyTerminal) {
    TmuxSession session(Command(), 100, 30);
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitFor("2.0 secs.")) << session.lastScreen();
    session.resize(30, 8);
    ExpectScreen(session, "2.0 secs", "tiny.txt");
    session.resize(100, 30);
    // The bars are drawn anew with the frame, now with the ranges of the report.
    ExpectScreen(session, "newcomer", "resources-resized.txt");
    session.sendKeys({"C-c"});
    EXPECT_EQ(session.waitForExit(), std::optional<int>(0)) << session.lastScreen();
}

// Names past ASCII as the /proc source records them: UTF-8, and one the kernel cut inside a
// character (the byte left recorded as U+FFFD). A UTF-8 terminal shows them, a wide character
// in two cells; in the C locale each character past ASCII is one '?'.
TEST_F(ReplayTest, NamesPastAsciiShowAsTheLocaleCan) {
    e2e::WriteRecording(
        dir_ + "/names.qvperf", current_,
        {u"za\u017c\u00f3\u0142\u0107-\u00dfx", u"aa\u65e5\u672c\u8a9e\u30c6\uFFFD"});
    struct Case {
        const char* locale;
        const char* first;
        const char* second;
    } cases[] = {
        {"C.UTF-8", "\nza\u017c\u00f3\u0142\u0107-\u00dfx          0.0",
         "\naa\u65e5\u672c\u8a9e\u30c6\uFFFD            0.0"},
        {"C", "\nza???\?-?x          0.0", "\naa?????            0.0"},
    };
    for (const Case& c : cases) {
        TmuxSession session("cd " + TmuxSession::quote(dir_) + " && LANG=" + c.locale +
                                " TERM=xterm-256color TZ=UTC QUORVAN_DRIVER=tty"
                                " QUORVAN_PERFDATA=names.qvperf exec " +
                                TmuxSession::quote(QUORVAN_BINARY) + " still.qv",
                            100, 30);
        ASSERT_TRUE(session.started());
        EXPECT_TRUE(session.waitUntil([&](const std::string& s) {
            return s.find(c.first) != std::string::npos && s.find(c.second) != std::string::npos;
        })) << c.locale
            << ":\n"
            << session.lastScreen();
        session.sendKeys({"C-c"});
        EXPECT_EQ(session.waitForExit(), std::optional<int>(0)) << session.lastScreen();
    }
}

TEST(LiveTest, FindsItsOwnProcess) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not available";
    // Tall enough for every process of a busy machine.
    TmuxSession session("QUORVAN_DRIVER=tty exec " + TmuxSession::quote(QUORVAN_BINARY), 100, 600);
    ASSERT_TRUE(session.started());
    EXPECT_TRUE(session.waitUntil([](const std::string& screen) {
        const size_t process = screen.find("Process ");
        return process != std::string::npos &&
               screen.find("\nquorvan ", process) != std::string::npos;
    })) << session.lastScreen();
    session.sendKeys({"M-f", "q"});
    EXPECT_EQ(session.waitForExit(), std::optional<int>(0));
}

// A process whose name the kernel holds cut inside a character, recorded from the live data
// and replayed: the batch frames, UTF-8, show what was cut as U+FFFD. It spins, so that the
// report brings it into view among however many processes this machine runs.
TEST(LiveTest, ARecordedNameCutInsideACharacterShowsAsTheReplacement) {
    const ScratchFolder dir("quorvan-e2e");
    const pid_t spinner = fork();
    ASSERT_GE(spinner, 0);
    if (spinner == 0) {
        prctl(PR_SET_NAME, "spin\xC5\xBC\xC5", 0, 0, 0); // "spin", U+017C, half of another
        volatile unsigned long turns = 0;
        for (;;)
            turns = turns + 1;
    }
    const std::string recording = dir / "live.qvperf";
    const int recorded = std::system((TmuxSession::quote(QUORVAN_PERFDUMP) + " --record " +
                                      TmuxSession::quote(recording) + " 2 500 >/dev/null")
                                         .c_str());
    kill(spinner, SIGKILL);
    waitpid(spinner, nullptr, 0);
    ASSERT_EQ(recorded, 0);
    FILE* frames = popen(("LANG=C.UTF-8 QUORVAN_DRIVER=text QUORVAN_FRAMES=1 LINES=200 "
                          "QUORVAN_PERFDATA=" +
                          TmuxSession::quote(recording) + " " + TmuxSession::quote(QUORVAN_BINARY))
                             .c_str(),
                         "r");
    ASSERT_NE(frames, nullptr);
    std::string out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, frames)) > 0;)
        out.append(buffer, n);
    EXPECT_EQ(pclose(frames), 0);
    EXPECT_NE(out.find("\n spin\u017c\uFFFD "), std::string::npos) << out;
}

} // namespace
