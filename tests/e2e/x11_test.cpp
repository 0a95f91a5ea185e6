// The real program on an X server of the test's own: its windows as the window manager sees
// them, the reports' text where the real font metrics put it, and the program driven with
// real key presses.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "tests/e2e/e2e_recording.h"
#include "tests/support/child_process.h"
#include "tests/support/x_client.h"
#include "tests/support/xvfb_server.h"

namespace {

using namespace quorvan::test;

// The program's own default faces: the header in Arial, the body in Courier New, both bold.
const Face kHeader{"Arial", 13, 700};
Face Body(int pixels) {
    return {"Courier New", pixels, 700};
}
constexpr int kMargin = 10; // the reports' left margin and first line, client pixels

// The process section's last heading and the body-character column its right edge is at.
constexpr char kLastHeading[] = "Pri";
constexpr int kLastColumn = 60;

class X11Test : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!XvfbServer::available()) GTEST_SKIP() << "Xvfb is not installed";
        server_ = std::make_unique<XvfbServer>();
        ASSERT_TRUE(server_->started());
        client_ = std::make_unique<XClient>(server_->name());
        ASSERT_TRUE(client_->connected());
        char pattern[] = "/tmp/quorvan-x11-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        SYSTEMTIME now;
        GetSystemTime(&now);
        e2e::WriteRecording(dir_ + "/data.qvperf", e2e::Earlier(now, 1000));
    }
    void TearDown() override {
        program_.reset();
        if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
    }

    // Starts the program on the display, on the recording unless live.
    bool Start(const std::vector<std::string>& arguments, bool live = false) {
        std::vector<std::string> argv{QUORVAN_BINARY};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        program_ = std::make_unique<ChildProcess>(
            argv,
            std::vector<std::string>{"DISPLAY=" + server_->name(), "QUORVAN_DRIVER=x11", "TZ=UTC",
                                     live ? "QUORVAN_PERFDATA" : "QUORVAN_PERFDATA=data.qvperf"},
            dir_);
        return program_->started();
    }
    // Starts it with its default fonts and waits for its main window, made wide enough for
    // the resources report in the faces the tests use (as the user would resize it).
    unsigned long StartWide(bool live = false) {
        if (!Start({}, live)) return 0;
        const unsigned long main = client_->waitForWindow("Quorvan");
        if (main) client_->resize(main, 800, 640);
        return main;
    }

    // Where the client area starts in the main window: the first white row below the menu
    // bar, which the layer draws in the face colour.
    static int ClientTop(const Image& window) {
        for (int y = 0; y < window.height; ++y)
            if (window.at(1, y) == 0xFFFFFF) return y;
        return -1;
    }

    // The row of the window at which text shows with its left edge at x; -1 when none.
    static int RowShowing(const Image& window, int x, const Image& text) {
        for (int y = 0; y + text.height <= window.height; ++y)
            if (showsAt(window, x, y, text)) return y;
        return -1;
    }

    // Waits until the window shows text, right-aligned at body column `column` in the body
    // face given, in the header face; the row it stands on, or -1.
    int WaitForHeading(unsigned long window, const Face& body, const char* heading, int column,
                       Deadline deadline = kXPatience) {
        const Image text = client_->render(heading, kHeader);
        const int cx = client_->advance("M", body); // a fixed-pitch face: every letter's width
        int row = -1;
        waitUntil(
            [&] {
                const Image shown = client_->capture(window);
                const int top = ClientTop(shown);
                row = top < 0 ? -1 : RowShowing(shown, kMargin + column * cx - text.width, text);
                return row >= 0;
            },
            deadline);
        return row;
    }

    unsigned long WaitForOwned(unsigned long owner, const std::string& title) {
        const unsigned long window = client_->waitForWindow(title);
        EXPECT_EQ(client_->transientFor(window), owner);
        EXPECT_EQ(client_->windowType(window), "_NET_WM_WINDOW_TYPE_DIALOG");
        return window;
    }

    bool WaitUntilGone(unsigned long window) {
        return waitUntil([&] { return !client_->mapped(window); });
    }

    std::unique_ptr<XvfbServer> server_;
    std::unique_ptr<XClient> client_;
    std::unique_ptr<ChildProcess> program_;
    std::string dir_;
};

TEST_F(X11Test, TheResourcesReportStandsWhereTheFontsMetricsPutIt) {
    const unsigned long main = StartWide();
    ASSERT_NE(main, 0u);
    EXPECT_EQ(client_->windowType(main), "_NET_WM_WINDOW_TYPE_NORMAL");
    EXPECT_EQ(client_->transientFor(main), 0u);
    const Face body = Body(11);
    const int cx = client_->advance("M", body);
    const int row = WaitForHeading(main, body, kLastHeading, kLastColumn);
    ASSERT_GE(row, 0) << "no \"Pri\" at column 60 of " << cx << " pixel cells";
    // Another heading of the same line at its own column.
    const Image cpu = client_->render("%CPU", kHeader);
    EXPECT_TRUE(showsAt(client_->capture(main), kMargin + 22 * cx - cpu.width, row, cpu));
    client_->pressCloseBox(main);
    EXPECT_EQ(program_->waitForExit(kXPatience), 0);
}

TEST_F(X11Test, TheMenuDrivenWithKeysSwitchesTheReport) {
    const unsigned long main = StartWide();
    ASSERT_NE(main, 0u);
    const Face body = Body(11);
    ASSERT_GE(WaitForHeading(main, body, kLastHeading, kLastColumn), 0);
    client_->keys(main, {"alt+r", "v"});
    EXPECT_GE(WaitForHeading(main, body, "byte count", 48), 0) << "the counter values report";
    client_->keys(main, {"alt+r", "r"});
    EXPECT_GE(WaitForHeading(main, body, kLastHeading, kLastColumn), 0) << "resources again";
    client_->pressCloseBox(main);
    EXPECT_EQ(program_->waitForExit(kXPatience), 0);
}

TEST_F(X11Test, TheScrollBarsThumbDraggedAndTheWheelScrollTheReport) {
    const unsigned long main = StartWide();
    ASSERT_NE(main, 0u);
    const Face body = Body(11);
    const int top = WaitForHeading(main, body, kLastHeading, kLastColumn);
    ASSERT_GE(top, 0);
    // The vertical bar's thumb stands just below its up arrow, 16 pixels high.
    const Image shown = client_->capture(main);
    const int barX = shown.width - 8, thumbY = ClientTop(shown) + 16 + 4;
    client_->drag(main, barX, thumbY, barX, thumbY + 40);
    EXPECT_TRUE(waitUntil([&] {
        const int row = WaitForHeading(main, body, kLastHeading, kLastColumn, Deadline(0));
        return row >= 0 && row < top;
    })) << "dragged down, the report moves up";
    client_->wheel(main, 200, 300, /*away=*/true, 20);
    EXPECT_TRUE(waitUntil([&] {
        return WaitForHeading(main, body, kLastHeading, kLastColumn, Deadline(0)) == top;
    })) << "the wheel turned away brings the top back";
    client_->pressCloseBox(main);
    EXPECT_EQ(program_->waitForExit(kXPatience), 0);
}

TEST_F(X11Test, TheIntervalDialogIsOwnedAndItsFiveSecondsAreTheNextInterval) {
    const unsigned long main = StartWide(/*live=*/true);
    ASSERT_NE(main, 0u);
    ASSERT_GE(WaitForHeading(main, Body(11), kLastHeading, kLastColumn), 0);

    client_->keys(main, {"alt+f", "t"});
    const unsigned long dialog = WaitForOwned(main, "Quorvan    ");
    ASSERT_NE(dialog, 0u);
    client_->keys(dialog, {"5", "Return"});
    ASSERT_TRUE(WaitUntilGone(dialog));

    // The time line: "HH:MM:SS.mmm   5.0 secs.", the interval's digits at body column 15.
    const Face body = Body(11);
    const int cx = client_->advance("M", body);
    const Image five = client_->render("5.", body), secs = client_->render(" secs.", body);
    EXPECT_TRUE(waitUntil(
        [&] {
            const Image shown = client_->capture(main);
            const int y = ClientTop(shown) + kMargin;
            return showsAt(shown, kMargin + 15 * cx, y, five) &&
                   showsAt(shown, kMargin + 18 * cx, y, secs);
        },
        Deadline(60000)));
    client_->pressCloseBox(main);
    EXPECT_EQ(program_->waitForExit(kXPatience), 0);
}

TEST_F(X11Test, TheFontDialogChangesTheBodyFontAndTheColumnsFollow) {
    const unsigned long main = StartWide();
    ASSERT_NE(main, 0u);
    ASSERT_GE(WaitForHeading(main, Body(11), kLastHeading, kLastColumn), 0);

    client_->keys(main, {"alt+f", "b"});
    // The program asks for it without an owner: a dialog of its own.
    const unsigned long dialog = client_->waitForWindow("Font");
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(client_->transientFor(dialog), 0u);
    EXPECT_EQ(client_->windowType(dialog), "_NET_WM_WINDOW_TYPE_DIALOG");
    // It opens on the face the body font resolved to, at 8 points (11 pixels): two sizes
    // down is 10 points, 13 pixels.
    client_->keys(dialog, {"Tab", "Tab", "Down", "Down", "Return"});
    ASSERT_TRUE(WaitUntilGone(dialog));
    EXPECT_GT(client_->advance("M", Body(13)), client_->advance("M", Body(11)));
    EXPECT_GE(WaitForHeading(main, Body(13), kLastHeading, kLastColumn), 0)
        << "the columns widen with the 13 pixel body font";
    client_->pressCloseBox(main);
    EXPECT_EQ(program_->waitForExit(kXPatience), 0);
}

TEST_F(X11Test, TheCloseBoxOfADialogCancelsItAndTheMainWindowsEndsTheProgram) {
    const unsigned long main = StartWide();
    ASSERT_NE(main, 0u);
    client_->keys(main, {"alt+f", "t"});
    const unsigned long dialog = WaitForOwned(main, "Quorvan    ");
    ASSERT_NE(dialog, 0u);
    client_->pressCloseBox(main); // the main window is disabled while its dialog runs
    client_->pressCloseBox(dialog);
    ASSERT_TRUE(WaitUntilGone(dialog));
    EXPECT_FALSE(program_->waitForExit(Deadline(500)).has_value());
    EXPECT_TRUE(client_->mapped(main));
    client_->pressCloseBox(main);
    EXPECT_EQ(program_->waitForExit(kXPatience), 0);
}

TEST_F(X11Test, AFatalErrorShowsItsWindowAndEndsWithStatusOneOnceAcknowledged) {
    ASSERT_TRUE(Start({"missing.qv"}));
    const unsigned long fileError = client_->waitForWindow("File Error");
    ASSERT_NE(fileError, 0u);
    client_->keys(fileError, {"Return"});
    const unsigned long fatal = client_->waitForWindow("Fatal Error");
    ASSERT_NE(fatal, 0u);
    EXPECT_FALSE(program_->waitForExit(Deadline(500)).has_value()) << "it waits to be answered";
    client_->keys(fatal, {"Return"});
    EXPECT_EQ(program_->waitForExit(kXPatience), 1);
}

} // namespace
