/*
 * Drives the scroll bars of a headless main window with the Win32 calls and with injected mouse
 * and key input. Input is queued, the messages are pumped, and the scroll messages left in the
 * shared received list are compared by their codes. Reading them through codes() empties that
 * list, so the next check starts afresh; the dragging test needs positions too and reads the
 * messages themselves. The last test looks at the drawn cells instead.
 */
#include "recorder.h"

#include <gtest/gtest.h>

using namespace qvtest;
namespace hl = platform::headless;

namespace {

// Only messages whose lParam equals from are kept: a window's own bars send 0 there, a scroll bar
// control sends its handle. The low word of wParam is the code; the position in the high word is
// dropped. The whole record is cleared, not just the messages asked for.
std::vector<int> codes(UINT message, LPARAM from = 0) {
    hl::pumpMessages();
    std::vector<int> out;
    for (const auto& r : messagesOf(message))
        if (r.lParam == from) out.push_back(LOWORD(r.wParam));
    received.clear();
    return out;
}

class Bars : public ::testing::Test {
  protected:
    void SetUp() override {
        window = mainWindow(WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL);
        cleanup.windows.push_back(window);
        SetScrollRange(window, SB_VERT, 0, 100, TRUE);
        SetScrollRange(window, SB_HORZ, 0, 100, TRUE);
        // Drops what creating the window and setting the ranges sent, so a test sees only its own
        // messages.
        received.clear();
    }
    // The vertical bar in window coordinates of the 400 x 300 headless window.
    const platform::SystemMetrics m = hl::metrics();
    int barX() const { return 400 - m.borderWidth - m.scrollWidth / 2; }
    int top() const { return m.borderWidth + m.captionHeight; }
    // The horizontal bar takes the lowest strip inside the border, so the vertical bar ends above
    // it and bottom() - 4 falls on the down arrow.
    int bottom() const { return 300 - m.borderWidth - m.scrollHeight; }

    Cleanup cleanup;
    HWND window = nullptr;
};

TEST_F(Bars, ClicksOnTheVerticalBarSendTheirCodeThenEndScroll) {
    struct Case {
        int y;
        std::vector<int> expected;
    } cases[] = {
        {top() + 4, {SB_LINEUP, SB_ENDSCROLL}},
        {bottom() - 4, {SB_LINEDOWN, SB_ENDSCROLL}},
        {200, {SB_PAGEDOWN, SB_ENDSCROLL}}, // below the thumb, which is at the top
    };
    for (const Case& c : cases) {
        hl::clickWindow(window, barX(), c.y);
        EXPECT_EQ(codes(WM_VSCROLL), c.expected) << "y " << c.y;
    }
    // With the thumb at the far end, a click 40 pixels below the top lands above it and pages up.
    SetScrollPos(window, SB_VERT, 100, TRUE);
    hl::clickWindow(window, barX(), top() + 40);
    EXPECT_EQ(codes(WM_VSCROLL), (std::vector<int>{SB_PAGEUP, SB_ENDSCROLL}));
}

TEST_F(Bars, DraggingTheThumbTracksThenSetsThePosition) {
    // Injected events are in screen coordinates, so the window's own corner is added.
    const auto at = [&](int x, int y) {
        RECT r;
        GetWindowRect(window, &r);
        platform::InputEvent e;
        e.x = r.left + x;
        e.y = r.top + y;
        return e;
    };
    // The up arrow is scrollWidth tall, and at position 0 the thumb begins right below it.
    auto e = at(barX(), top() + m.scrollWidth + 2); // on the thumb at position 0
    e.kind = platform::InputEvent::Kind::MouseDown;
    hl::inject(e);
    e = at(barX(), (top() + bottom()) / 2);
    e.kind = platform::InputEvent::Kind::MouseMove;
    hl::inject(e);
    e.kind = platform::InputEvent::Kind::MouseUp;
    hl::inject(e);
    hl::pumpMessages();
    const auto sent = messagesOf(WM_VSCROLL);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(LOWORD(sent[0].wParam), SB_THUMBTRACK);
    EXPECT_EQ(LOWORD(sent[1].wParam), SB_THUMBPOSITION);
    EXPECT_EQ(LOWORD(sent[2].wParam), SB_ENDSCROLL);
    const int pos = HIWORD(sent[1].wParam);
    // Halfway down the bar is near 50 in a range of 0 to 100; the bounds leave room for rounding
    // and for where the thumb was held.
    EXPECT_GT(pos, 30);
    EXPECT_LT(pos, 70);
}

TEST_F(Bars, TheHorizontalBarScrollsSideways) {
    hl::clickWindow(window, 400 - m.borderWidth - m.scrollWidth - 4, 300 - m.borderWidth - 4);
    EXPECT_EQ(codes(WM_HSCROLL), (std::vector<int>{SB_LINERIGHT, SB_ENDSCROLL}));
    EXPECT_TRUE(messagesOf(WM_VSCROLL).empty());
}

TEST_F(Bars, PositionsStayInsideTheRange) {
    // The call returns the position before it, 0, and 500 is cut to the range's end, 100.
    EXPECT_EQ(SetScrollPos(window, SB_VERT, 500, TRUE), 0);
    EXPECT_EQ(GetScrollPos(window, SB_VERT), 100);
    SetScrollRange(window, SB_VERT, 0, 40, FALSE);
    EXPECT_EQ(GetScrollPos(window, SB_VERT), 40);
    int low = -1, high = -1;
    ASSERT_TRUE(GetScrollRange(window, SB_VERT, &low, &high));
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 40);
}

TEST_F(Bars, AScrollBarControlTellsItsParentWithItsHandle) {
    HWND bar = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 10, 10, 200,
                               16, window, reinterpret_cast<HMENU>(7), nullptr, nullptr);
    ASSERT_NE(bar, nullptr);
    SetScrollRange(bar, SB_CTL, 0, 50, TRUE);
    EXPECT_FALSE(SetScrollRange(window, SB_CTL, 0, 50, TRUE)) << "SB_CTL is for the control";
    received.clear();
    // The control covers x 10 to 210 and y 10 to 26 of the client area, so (206, 18) is on its
    // right arrow.
    hl::click(window, 10 + 200 - 4, 18);
    const LPARAM from = reinterpret_cast<LPARAM>(bar);
    EXPECT_EQ(codes(WM_HSCROLL, from), (std::vector<int>{SB_LINERIGHT, SB_ENDSCROLL}));
    SetFocus(bar);
    hl::pressKey(VK_END);
    hl::pressKey(VK_LEFT);
    EXPECT_EQ(codes(WM_HSCROLL, from),
              (std::vector<int>{SB_BOTTOM, SB_ENDSCROLL, SB_LINELEFT, SB_ENDSCROLL}));
}

// The main window sets its ranges after each paint without a redraw; a bar that gains a range
// shows its thumb (and arrows that work) at once, and one that loses it shows none.
TEST(BarLook, ABarThatGainsOrLosesItsRangeIsDrawnAnew) {
    Cleanup cleanup;
    HWND window = mainWindow(WS_OVERLAPPEDWINDOW | WS_VSCROLL);
    cleanup.windows.push_back(window);
    const platform::SystemMetrics m = hl::metrics();
    const int barLeft = 400 - m.borderWidth - m.scrollWidth;
    const int thumbTop = m.borderWidth + m.captionHeight + m.scrollWidth;
    EXPECT_EQ(hl::windowTextAt(window, barLeft, thumbTop), "");
    SetScrollRange(window, SB_VERT, 0, 500, FALSE);
    EXPECT_EQ(hl::windowTextAt(window, barLeft, thumbTop), "#");
    SetScrollRange(window, SB_VERT, 0, 0, FALSE);
    EXPECT_EQ(hl::windowTextAt(window, barLeft, thumbTop), "");
}

} // namespace
