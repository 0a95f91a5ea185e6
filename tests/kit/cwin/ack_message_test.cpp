/*
 * Drives a message window that blocks its caller, from inside the wait that blocks. A test hands
 * Run a list of steps; a second thread posts ticks, the window's own wait dispatches them to
 * stepProc, and that runs the next step on the test's thread. Steps find the window's objects in
 * winTable by type and title, send input and copy out what they see, since the objects are gone
 * once the call returns. A step of the plan has to end the call, or Run does not come back.
 */
#include "kit/cwin/ack_message.h"

#include "platform/drivers/headless/headless.h"
#include "platform/testing/readback.h"
#include "platform/testing/user_input.h"
#include "tests/kit/cwin/cwin_fixture.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing::ExitedWithCode;
namespace headless = platform::headless;

// The message window runs its own wait. A window of the test on the same thread gets a tick
// every few milliseconds from a second thread; the wait dispatches the ticks, and the test
// acts from there, one step per tick, as a user would. Between ticks the queue runs empty,
// so that the user's input and painting come through.
class AckMessageTest : public CwinTest {
  protected:
    void SetUp() override {
        CwinTest::SetUp();
        WNDCLASSA cls{};
        cls.lpfnWndProc = stepProc;
        cls.lpszClassName = "ack test steps";
        RegisterClassA(&cls);
        stepper = CreateWindowExA(0, "ack test steps", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                                  nullptr);
    }
    void TearDown() override {
        DestroyWindow(stepper);
        CwinTest::TearDown();
    }

    // Runs the steps inside the message window's wait, one per dispatched message; a step that
    // returns false is tried again later.
    void Run(const std::string& message, std::vector<std::function<bool()>> plan) {
        // A tick left over from an earlier Run finds the new plan and only runs its next step a
        // little sooner.
        steps = std::move(plan);
        next = 0;
        std::atomic<bool> returned = false;
        std::thread ticker([&] {
            while (!returned) {
                PostMessageA(stepper, WM_USER, 0, 0);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        AckMessage("%s", message.c_str());
        // The ticker loops until it sees this flag, so it must be set before the join.
        returned = true;
        ticker.join();
        EXPECT_EQ(next, steps.size()) << "the call returned before the last step";
    }

    static LRESULT CALLBACK stepProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message != WM_USER) return DefWindowProcA(hwnd, message, wParam, lParam);
        // The index moves on only after the step has returned true, so a step that dispatched
        // messages itself could be entered again by the next tick.
        if (next < steps.size() && steps[next]()) ++next;
        return 0;
    }

    // The message window's three objects, found in the registry.
    static cWin* Find(const char* type, const char* title) {
        for (cWin* w : winTable)
            if (w && std::string(w->type) == type && std::string(w->title.str) == title) return w;
        return nullptr;
    }
    static cWin* Window() { return Find("dialog", "ACK to continue"); }
    static cWin* Button() { return Find("button", "ACK"); }

    // Static because stepProc is a plain callback with no object to reach them through.
    static inline HWND stepper = nullptr;
    static inline std::vector<std::function<bool()>> steps;
    static inline size_t next = 0;
};

RECT RectOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

TEST_F(AckMessageTest, LayoutFollowsTheMessageLength) {
    POINT cursor{};
    GetCursorPos(&cursor);
    TEXTMETRICA screen{};
    HDC dc = GetDC(nullptr);
    GetTextMetricsA(dc, &screen);
    ReleaseDC(nullptr, dc);
    ASSERT_EQ(screen.tmAveCharWidth, 8) << "the cases are for an 8-pixel average width";

    // At 8 pixels a character, 40 letters take 320 and the text control 20 more, 340; 5 letters
    // would give 60 by the same sum, but the control is 90 wide. The window is 30 wider than the
    // text in both cases.
    struct Case {
        int length, window, text;
    } cases[] = {{5, 120, 90}, {40, 370, 340}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::string message(c.length, 'm');
        RECT window{}, text{}, button{};
        std::string shown;
        int ticks = 0;
        Run(message, {[&] {
                          cWin* w = Window();
                          HWND control = Find("static", message.c_str())->hwnd;
                          window = RectOf(w->hwnd);
                          text = RectOf(control);
                          button = RectOf(Button()->hwnd);
                          // Painting can come some ticks after the window, so the step is repeated
                          // until the message can be read from the screen. After more than 2000
                          // failed tries, about 5 ms apart, it gives up with shown empty, and the
                          // test fails below instead of hanging.
                          POINT at = headless::find(w->hwnd, message);
                          shown = at.x >= 0 ? message : "";
                          return at.x >= 0 || ++ticks > 2000; // once painted
                      },
                      [] {
                          headless::pressKey(VK_RETURN);
                          return true;
                      }});
        EXPECT_EQ(window.left, cursor.x + 50);
        EXPECT_EQ(window.top, cursor.y + 50);
        EXPECT_EQ(window.right - window.left, c.window);
        EXPECT_EQ(window.bottom - window.top, 140);
        EXPECT_EQ(text.right - text.left, c.text);
        EXPECT_EQ(text.bottom - text.top, 25);
        EXPECT_EQ(button.right - button.left, 50);
        EXPECT_EQ(button.bottom - button.top, 30);
        EXPECT_EQ(shown, message);
        EXPECT_EQ(LiveObjects(), 0);
    }
}

TEST_F(AckMessageTest, FourWaysOutAndThreeActionsThatAreNot) {
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"button", [] { headless::click(Button()->hwnd, 10, 10); }},
        {"Enter", [] { headless::pressKey(VK_RETURN); }},
        {"Escape", [] { headless::pressKey(VK_ESCAPE); }},
        {"closing", [] { PostMessageA(Window()->hwnd, WM_CLOSE, 0, 0); }},
    };
    for (const auto& [name, wayOut] : ways) {
        SCOPED_TRACE(name);
        bool tookWayOut = false;
        // The second step waits until the window has taken in a mouse position, so the way out is
        // used only after the wait has dealt with that input. Had one of the first actions ended
        // the call, the third step would not run and tookWayOut would stay false.
        Run("the log server cannot be reached",
            {[] {
                 // Move over the window, click its client area and resize it: none of these
                 // ends the call.
                 RECT r = RectOf(Window()->hwnd);
                 headless::inject({platform::InputEvent::Kind::MouseMove, 0, true, false, false,
                                   false, r.left + 100, r.top + 90});
                 headless::click(Window()->hwnd, 150, 80);
                 MoveWindow(Window()->hwnd, r.left, r.top, 400, 160, TRUE);
                 return true;
             },
             [] { return Window()->mouseY != 0; },
             [&, wayOut = wayOut] {
                 tookWayOut = true;
                 wayOut();
                 return true;
             }});
        EXPECT_TRUE(tookWayOut);
        EXPECT_EQ(LiveObjects(), 0);
    }
}

TEST_F(AckMessageTest, MessagesUpTo199Characters) {
    std::string longest(199, 'l');
    Run(longest, {[&] {
            EXPECT_NE(Find("static", longest.c_str()), nullptr);
            headless::pressKey(VK_ESCAPE);
            return true;
        }});
    // EXPECT_EXIT runs the call in a child process, so the fatal exit does not end the test
    // program. The pattern is anchored at both ends: the message has to be the child's whole error
    // output.
    EXPECT_EXIT(AckMessage("%s", std::string(200, 'l').c_str()), ExitedWithCode(1),
                "^Quorvan: overflow max message size\n$");
}

} // namespace
