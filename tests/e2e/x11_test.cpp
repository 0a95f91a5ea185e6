// The real program on an X server of the test's own, each test with no window manager and
// under openbox: its windows as the window manager sees them, the reports' text where the
// real font metrics put it, and the program driven with real key presses and clicks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "tests/e2e/e2e_recording.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/window_manager.h"
#include "tests/support/x_client.h"
#include "tests/support/xvfb_server.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

using namespace quorvan::test;
using Geometry = XClient::Geometry;

// The program's own default faces: the header in Arial, the body in Courier New, both bold.
const Face kHeader{"Arial", 13, 700};
Face Body(int pixels) {
    return {"Courier New", pixels, 700};
}
constexpr int kMargin = 10; // the reports' left margin and first line, client pixels

// The process section's last heading and the body-character column its right edge is at.
constexpr char kLastHeading[] = "Pri";
constexpr int kLastColumn = 60;

// Whether the test's X server has a window manager.
enum class Desktop { Bare, Openbox };

class X11Test : public ::testing::TestWithParam<Desktop> {
  protected:
    void SetUp() override {
        if (!XvfbServer::available()) GTEST_SKIP() << "Xvfb is not installed";
        if (GetParam() == Desktop::Openbox && !WindowManager::available())
            GTEST_SKIP() << "openbox is not installed";
        server_ = std::make_unique<XvfbServer>();
        ASSERT_TRUE(server_->started());
        if (GetParam() == Desktop::Openbox) {
            manager_ = std::make_unique<WindowManager>(server_->name());
            ASSERT_TRUE(manager_->running());
        }
        client_ = std::make_unique<XClient>(server_->name());
        ASSERT_TRUE(client_->connected());
        SYSTEMTIME now;
        GetSystemTime(&now);
        e2e::WriteRecording(dir_ + "/data.qvperf", e2e::Earlier(now, 1000));
    }
    void TearDown() override {
        program_.reset();
        client_.reset();
        manager_.reset();
    }

    // Starts the program on the display, on the recording unless live.
    bool Start(const std::vector<std::string>& arguments, bool live = false) {
        std::vector<std::string> argv{QUORVAN_BINARY};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        program_ = std::make_unique<ChildProcess>(
            argv,
            std::vector<std::string>{"DISPLAY=" + server_->name(), "QUORVAN_DRIVER=x11", "TZ=UTC",
                                     live ? "QUORVAN_PERFDATA" : "QUORVAN_PERFDATA=data.qvperf"},
            dir_, dir_ + "/stderr");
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

    // What the program wrote on standard error.
    std::string Errors() const {
        std::ifstream in(dir_ + "/stderr");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::unique_ptr<XvfbServer> server_;
    std::unique_ptr<WindowManager> manager_;
    std::unique_ptr<XClient> client_;
    std::unique_ptr<ChildProcess> program_;
    const ScratchFolder folder_{"quorvan-x11"};
    const std::string dir_ = folder_.path();
};

TEST_P(X11Test, TheResourcesReportStandsWhereTheFontsMetricsPutIt) {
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

TEST_P(X11Test, TheMenuDrivenWithKeysSwitchesTheReport) {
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

TEST_P(X11Test, TheScrollBarsThumbDraggedAndTheWheelScrollTheReport) {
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

// As on X desktops, the wheel scrolls the window under the pointer: the report below the
// pointer, while the help viewer has the focus.
TEST_P(X11Test, TheWheelScrollsTheWindowUnderThePointer) {
    const unsigned long main = StartWide();
    ASSERT_NE(main, 0u);
    const Face body = Body(11);
    const int top = WaitForHeading(main, body, kLastHeading, kLastColumn);
    ASSERT_GE(top, 0);
    client_->keys(main, {"alt+h"});
    const unsigned long help = client_->waitForWindow("Help - quorvan.hlp");
    ASSERT_NE(help, 0u);
    ASSERT_TRUE(waitUntil([&] { return client_->focus() == help; }));
    // Moved off the report, so that the report shows where the pointer is.
    client_->move(help, 0, 700);
    ASSERT_TRUE(waitUntil([&] { return client_->geometry(help).y >= 700; }));
    client_->wheel(main, 200, 300, /*away=*/false, 1);
    EXPECT_TRUE(waitUntil([&] {
        const int row = WaitForHeading(main, body, kLastHeading, kLastColumn, Deadline(0));
        return row >= 0 && row < top;
    })) << "the report scrolls";
    client_->pressCloseBox(main);
    EXPECT_EQ(program_->waitForExit(kXPatience), 0);
}

TEST_P(X11Test, TheIntervalDialogIsOwnedAndItsFiveSecondsAreTheNextInterval) {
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

TEST_P(X11Test, TheFontDialogChangesTheBodyFontAndTheColumnsFollow) {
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

// Every key that reaches a dialog's window counts: with the focus given to the font
// dialog's window, the first Escape closes it.
TEST_P(X11Test, TheFirstEscapeClosesTheFontDialog) {
    const unsigned long main = StartWide();
    ASSERT_NE(main, 0u);
    ASSERT_GE(WaitForHeading(main, Body(11), kLastHeading, kLastColumn), 0);
    client_->keys(main, {"alt+f", "b"});
    const unsigned long dialog = client_->waitForWindow("Font");
    ASSERT_NE(dialog, 0u);
    client_->keys(dialog, {"Escape"});
    EXPECT_TRUE(WaitUntilGone(dialog));
    client_->pressCloseBox(main);
    EXPECT_EQ(program_->waitForExit(kXPatience), 0);
}

TEST_P(X11Test, TheCloseBoxOfADialogCancelsItAndTheMainWindowsEndsTheProgram) {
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

TEST_P(X11Test, AFatalErrorShowsItsWindowAndEndsWithStatusOneOnceAcknowledged) {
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

// As the window manager shows it: at the program's size from the start, never 1 by 1; the
// interval dialog over it, modal, with move and close only, and the focus, which it gets
// back when the desktop hands it to the disabled main window; Escape closes it.
TEST_P(X11Test, TheMainWindowKeepsItsSizeAndItsDialogOpensOverItWithTheFocus) {
    ASSERT_TRUE(Start({}));
    const unsigned long main = client_->waitForWindow("Quorvan");
    ASSERT_NE(main, 0u);
    EXPECT_TRUE(waitUntil([&] {
        const Image shown = client_->capture(main);
        return shown.width == 500 && shown.height == 600 && ClientTop(shown) > 0;
    })) << "the main window is "
        << client_->geometry(main).width << " by " << client_->geometry(main).height;
    ASSERT_GE(WaitForHeading(main, Body(11), "%CPU", 22), 0) << "drawn at that size";
    EXPECT_EQ(client_->geometry(main).width, 500);
    EXPECT_EQ(client_->geometry(main).height, 600);
#if QUORVAN_WINDOW_ICON
    // Width and height, then the pixels, of each size.
    const std::vector<long> icon = client_->values(main, "_NET_WM_ICON");
    ASSERT_GE(icon.size(), 2u);
    EXPECT_EQ(icon[0], 16);
    EXPECT_EQ(icon.size(), 4u + 16 * 16 + 32 * 32 + 48 * 48 + 64 * 64 + 4u) << "four sizes";
#endif

    client_->keys(main, {"alt+f", "t"});
    const unsigned long dialog = WaitForOwned(main, "Quorvan    ");
    ASSERT_NE(dialog, 0u);
    const auto outer = client_->geometry(main), inner = client_->geometry(dialog);
    EXPECT_TRUE(inner.x >= outer.x && inner.y >= outer.y &&
                inner.x + inner.width <= outer.x + outer.width &&
                inner.y + inner.height <= outer.y + outer.height)
        << "the dialog at " << inner.x << "," << inner.y << " lies over the main window at "
        << outer.x << "," << outer.y;
    EXPECT_TRUE(waitUntil([&] { return client_->focus() == dialog; })) << "it has the focus";
    EXPECT_EQ(client_->atoms(dialog, "_NET_WM_STATE"),
              std::vector<std::string>{"_NET_WM_STATE_MODAL"});
    // Functions move and close (4 | 32); a border, a title and its menu (2 | 8 | 16).
    const std::vector<long> motif = client_->values(dialog, "_MOTIF_WM_HINTS");
    ASSERT_GE(motif.size(), 3u);
    EXPECT_EQ(motif[1], 4 | 32);
    EXPECT_EQ(motif[2], 2 | 8 | 16);
    if (GetParam() == Desktop::Openbox) {
        const auto actions = client_->atoms(dialog, "_NET_WM_ALLOWED_ACTIONS");
        for (const char* denied : {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ"})
            EXPECT_EQ(std::count(actions.begin(), actions.end(), denied), 0) << denied;
    }

    client_->setFocus(main);
    EXPECT_TRUE(waitUntil([&] { return client_->focus() == dialog; }))
        << "the focus goes back to the modal dialog";
    client_->keys(dialog, {"Escape"});
    ASSERT_TRUE(WaitUntilGone(dialog));
    EXPECT_TRUE(waitUntil([&] { return client_->focus() == main; })) << "and then to its owner";
    EXPECT_EQ(client_->geometry(main).width, 500);
    client_->pressCloseBox(main);
    EXPECT_EQ(program_->waitForExit(kXPatience), 0);
}

// In a window too narrow for it the menu bar goes on in further rows, the report below
// them, and the items of each row can be clicked.
TEST_P(X11Test, ANarrowWindowsMenuBarWrapsAndItsItemsCanBeClicked) {
    ASSERT_TRUE(Start({}));
    const unsigned long main = client_->waitForWindow("Quorvan");
    ASSERT_NE(main, 0u);
    ASSERT_GE(WaitForHeading(main, Body(11), "%CPU", 22), 0);
    client_->resize(main, 150, 400);
    ASSERT_TRUE(waitUntil([&] { return client_->capture(main).width == 150; }));
    // F10 selects the first item and the arrows each next one, without opening them: the
    // highlight shows where each item is.
    const uint32_t kHighlight = 0x000080;
    const auto highlighted = [&](const Image& shown, int top, int bottom) {
        Geometry box{shown.width, 0, 0, 0};
        int right = -1, lowest = -1, highest = shown.height;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < shown.width; ++x)
                if (shown.at(x, y) == kHighlight) {
                    box.x = std::min(box.x, x);
                    right = std::max(right, x);
                    highest = std::min(highest, y);
                    lowest = std::max(lowest, y);
                }
        if (right < 0) return Geometry{};
        return Geometry{box.x, highest, right + 1 - box.x, lowest + 1 - highest};
    };
    std::vector<Geometry> items;
    int clientTop = 0;
    client_->keys(main, {"F10"});
    for (int i = 0; i < 5; ++i) {
        Geometry item;
        ASSERT_TRUE(waitUntil([&] {
            const Image shown = client_->capture(main);
            clientTop = ClientTop(shown);
            item = highlighted(shown, 0, clientTop < 0 ? 0 : clientTop);
            return item.width > 0 &&
                   (items.empty() || item.x != items.back().x || item.y != items.back().y);
        })) << "item "
            << i << " is highlighted in the bar";
        items.push_back(item);
        client_->keys(main, {"Right"});
    }
    client_->keys(main, {"Escape"});
    EXPECT_GT(items.back().y, items.front().y) << "the bar wraps";
    for (const Geometry& item : items)
        EXPECT_LE(item.y + item.height, clientTop) << "the report starts below every row";
    // File and Report open their lists where they are; Help, in the last row, its viewer;
    // Pause runs.
    for (int index : {0, 3}) {
        const Geometry& at = items[static_cast<size_t>(index)];
        client_->click(main, at.x + at.width / 2, at.y + at.height / 2);
        EXPECT_TRUE(waitUntil([&] {
            const Image shown = client_->capture(main);
            return shown.at(at.x + 1, at.y + 1) == kHighlight;
        })) << "item "
            << index << " opens when clicked";
        client_->keys(main, {"Escape", "Escape"});
    }
    const Geometry& help = items.back();
    client_->click(main, help.x + help.width / 2, help.y + help.height / 2);
    const unsigned long viewer = client_->waitForWindow("Help - quorvan.hlp");
    ASSERT_NE(viewer, 0u) << "Help can be clicked";
    client_->keys(viewer, {"Escape"});
    ASSERT_TRUE(WaitUntilGone(viewer));
    // Pause runs at once: the bar then shows Resume in its place, which is wider.
    const Geometry& pause = items[2];
    client_->click(main, pause.x + pause.width / 2, pause.y + pause.height / 2);
    EXPECT_TRUE(waitUntil([&] {
        client_->keys(main, {"F10", "Right", "Right"});
        const Image shown = client_->capture(main);
        const Geometry now = highlighted(shown, 0, std::max(0, ClientTop(shown)));
        client_->keys(main, {"Escape"});
        return now.width > pause.width;
    })) << "Pause can be clicked";
    client_->pressCloseBox(main);
    EXPECT_EQ(program_->waitForExit(kXPatience), 0);
}

TEST_P(X11Test, LosingTheXServerEndsWithItsOwnMessageAndStatusOne) {
    ASSERT_TRUE(Start({}));
    ASSERT_NE(client_->waitForWindow("Quorvan"), 0u);
    const std::string display = server_->name();
    client_.reset();
    manager_.reset();
    server_.reset();
    EXPECT_EQ(program_->waitForExit(kXPatience), 1);
    EXPECT_EQ(Errors(), "display x11: the connection to the X display " + display + " was lost\n");
}

INSTANTIATE_TEST_SUITE_P(Desktops, X11Test, ::testing::Values(Desktop::Bare, Desktop::Openbox),
                         [](const auto& test) {
                             return test.param == Desktop::Bare ? "NoWindowManager" : "Openbox";
                         });

} // namespace
