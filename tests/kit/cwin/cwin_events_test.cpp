/*
 * Feeds keys, mouse input and window messages to a cWin and checks the event that waitEvent makes
 * of them: a state, a name and a detail. Input is queued first and Wait called afterwards, because
 * the wait can block until a message ends it. Messages that are sent rather than posted reach the
 * window procedure at once, so their effect is read from the object's fields without waiting. The
 * last fixture does the same for the scroll bars of a window with lines.
 */
#include "tests/kit/cwin/cwin_fixture.h"

#include "platform/testing/user_input.h"

#include <string>

namespace {

using testing::ExitedWithCode;
namespace headless = platform::headless;

// A shown "dialog" with a button titled "ACK" and a multi-line edit control.
class CwinEventsTest : public CwinTest {
  protected:
    void SetUp() override {
        CwinTest::SetUp();
        window = new cWin("dialog", "events", nullptr, 20, 20, 300, 200);
        button = new cWin("button", "ACK", window, 50, 50, 50, 30);
        edit = new cWin("edit", "", window, 10, 100, 100, 40);
        window->show(1);
        // Messages caused by showing the window are used up here; otherwise the first Wait could
        // return a paint event instead of the test's own input.
        headless::pumpMessages();
    }
    void TearDown() override {
        // The controls go before their owner, which would otherwise destroy them in place and
        // leave them to be deleted a second time.
        delete edit;
        delete button;
        delete window;
        CwinTest::TearDown();
    }

    struct Result {
        int state;
        std::string name, detail;
    };
    Result Wait(cWin* on = nullptr) {
        // Room for 19 characters of detail and the terminator, which is where the longer titles
        // and menu names below are cut.
        char name[12], detail[20];
        int state = (on ? on : window)->waitEvent(name, detail);
        return {state, name, detail};
    }
    // Builds the message a control sends its parent: id in the low word, notification code in the
    // high word, its handle as lParam. Posting keeps it in order with the other queued messages.
    void Command(cWin* control, int code) {
        PostMessageA(window->hwnd, WM_COMMAND, MAKELONG(control->ctrlID, code),
                     reinterpret_cast<LPARAM>(control->hwnd));
    }

    cWin* window = nullptr;
    cWin* button = nullptr;
    cWin* edit = nullptr;
};

#define EXPECT_EVENT(result, s, n, d)                                                              \
    do {                                                                                           \
        Result r = (result);                                                                       \
        EXPECT_EQ(r.state, s);                                                                     \
        EXPECT_EQ(r.name, n);                                                                      \
        EXPECT_EQ(r.detail, d);                                                                    \
    } while (0)

TEST_F(CwinEventsTest, ClickOnTheAckButton) {
    headless::click(button->hwnd, 5, 5);
    EXPECT_EVENT(Wait(), 1, "control", "ACK");
    EXPECT_EQ(button->eventState, 1);
}

TEST_F(CwinEventsTest, KeysGiveCharEvents) {
    headless::pressKey(VK_RETURN);
    EXPECT_EVENT(Wait(), 1, "char", "CR");
    headless::pressKey(VK_TAB);
    EXPECT_EVENT(Wait(), 1, "char", "tab");
    headless::pressKey(VK_TAB, true);
    EXPECT_EVENT(Wait(), 1, "char", "back-tab");
    EXPECT_EQ(shiftDown, 1);
    headless::pressKey(VK_ESCAPE);
    EXPECT_EVENT(Wait(), 1, "char", "cancel");
    EXPECT_EQ(shiftDown, 0);
    // An arrow counts only with Alt.
    headless::pressKey(VK_LEFT);
    // Both keys are queued when the wait starts, so getting up-arrow shows that the plain left
    // arrow was passed over without an event.
    headless::pressKey(VK_UP, false, true);
    EXPECT_EVENT(Wait(), 1, "char", "up-arrow");
}

TEST_F(CwinEventsTest, AltKeysByName) {
    const std::pair<int, const char*> keys[] = {{VK_LEFT, "left-arrow"},
                                                {VK_RIGHT, "right-arrow"},
                                                {VK_DOWN, "down-arrow"},
                                                {VK_INSERT, "insert"},
                                                {VK_DELETE, "delete"}};
    for (auto [key, name] : keys) {
        MSG msg{window->hwnd, WM_SYSKEYDOWN, WPARAM(key), 0, 0, {}};
        EXPECT_EQ(window->keyEvent(msg), 1);
        EXPECT_STREQ(window->eventDetail, name);
    }
    // 256 + 13 is 269, whose low byte is the code of Enter; the key must be compared whole, not
    // cut to a byte.
    MSG wide{window->hwnd, WM_CHAR, 256 + 13, 0, 0, {}};
    EXPECT_EQ(window->keyEvent(wide), 0);
}

// The window learns of the focus from the edit's notifications, and enterToControl is back at 0
// once the focus is lost. The same Enter is therefore posted twice, during the focus and after it.
TEST_F(CwinEventsTest, EnterBelongsToAMultiLineEditThatHasTheFocus) {
    Command(edit, EN_SETFOCUS);
    PostMessageA(window->hwnd, WM_CHAR, 13, 0);
    Command(edit, EN_KILLFOCUS);
    // The focus loss ends the wait with what it started with: the Enter gave nothing.
    EXPECT_EVENT(Wait(), 1, "pend", "pend");
    EXPECT_EQ(enterToControl, 0);
    PostMessageA(window->hwnd, WM_CHAR, 13, 0);
    EXPECT_EVENT(Wait(), 1, "char", "CR");
}

TEST_F(CwinEventsTest, MouseOverTheWindow) {
    PostMessageA(window->hwnd, WM_MOUSEMOVE, 0, MAKELONG(30, 40));
    EXPECT_EVENT(Wait(), 1, "cursor", "cursor");
    EXPECT_EQ(window->mouseX, 30);
    EXPECT_EQ(window->mouseY, 40);
    PostMessageA(window->hwnd, WM_LBUTTONDOWN, 0, MAKELONG(7, 8));
    EXPECT_EVENT(Wait(), 1, "LMouse", "LMouse");
}

TEST_F(CwinEventsTest, ClosingTheWindowCancelsTwice) {
    PostMessageA(window->hwnd, WM_CLOSE, 0, 0);
    EXPECT_EVENT(Wait(), 0, "cancel", "");
    EXPECT_EQ(window->hwnd, nullptr);
    // Nothing is posted for this wait: with the window gone it has to return by itself, now with a
    // detail.
    EXPECT_EVENT(Wait(), 0, "cancel", "cancel");
}

TEST_F(CwinEventsTest, QuitEndsTheWaitWithPend) {
    PostQuitMessage(5);
    EXPECT_EVENT(Wait(), 0, "pend", "pend");
    EXPECT_EQ(quitCode, 5);
}

TEST_F(CwinEventsTest, ControlTitleIsCutTo19Characters) {
    cWin longTitle("button", "abcdefghijklmnopqrstuvwxy", window, 0, 0, 10, 10);
    Command(&longTitle, BN_CLICKED);
    EXPECT_EVENT(Wait(), 1, "control", "abcdefghijklmnopqrs");
}

TEST_F(CwinEventsTest, ControlNotificationsChangeStateWithoutEvents) {
    cWin combo("combobox", "", window, 0, 0, 100, 60);
    SendMessageA(combo.hwnd, CB_INSERTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("a"));
    SendMessageA(combo.hwnd, CB_INSERTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("b"));
    SendMessageA(combo.hwnd, CB_SETCURSEL, 1, 0);
    // An edit control starts at 1, so it is cleared here to make the change by EN_UPDATE visible.
    edit->textState = 0;
    Command(edit, EN_UPDATE);
    Command(&combo, CBN_SELCHANGE);
    Command(edit, EN_SETFOCUS);
    Command(&combo, CBN_KILLFOCUS);
    EXPECT_EVENT(Wait(), 1, "pend", "pend");
    EXPECT_EQ(edit->textState, 1);
    EXPECT_EQ(combo.vScroll, 2);
    EXPECT_EQ(combo.textState, 1);
}

TEST_F(CwinEventsTest, SizeAndMove) {
    MoveWindow(window->hwnd, 40, 50, 200, 150, TRUE); // WM_SIZE comes at once, not queued
    RECT client{};
    GetClientRect(window->hwnd, &client);
    EXPECT_EQ(window->cx, client.right);
    EXPECT_EQ(window->cy, client.bottom);
    PostMessageA(window->hwnd, WM_SIZE, 0, 0);
    EXPECT_EVENT(Wait(), 1, "resize", "resize");
    SendMessageA(window->hwnd, WM_MOVE, 0, MAKELONG(70, 80));
    EXPECT_EQ(window->x, 70);
    EXPECT_EQ(window->y, 80);
}

TEST_F(CwinEventsTest, MenuCommandsByName) {
    cWinMenu menu{2, {}, Vdynstr(0)};
    menu.itemID[0] = 102;
    menu.itemName[0] = "Snap";
    menu.itemID[1] = 103;
    menu.itemName[1] = "a menu item name longer than the detail";
    window->pMenu = &menu;
    PostMessageA(window->hwnd, WM_COMMAND, 103, 0);
    EXPECT_EVENT(Wait(), 1, "menu", "a menu item name lo");
    EXPECT_EXIT(SendMessageA(window->hwnd, WM_COMMAND, 7, 0), ExitedWithCode(1),
                "^Quorvan: menu mID not found: 7\n$");
    // The menu is a local of this test and the window lives until TearDown, so the pointer must
    // not stay.
    window->pMenu = nullptr;
}

class CwinScrollBarTest : public CwinTest {
  protected:
    void SetUp() override {
        CwinTest::SetUp();
        w = new cWin("scroll", "lines", nullptr, 0, 0, 320, 200);
        for (int i = 0; i <= 50; ++i)
            w->setLine(i, 0, "x");
        w->setLine(0, 0, std::string(60, 'w').c_str());
    }
    void TearDown() override {
        delete w;
        CwinTest::TearDown();
    }
    cWin* w = nullptr;
};

TEST_F(CwinScrollBarTest, ScrollCodesMoveTheView) {
    struct Case {
        UINT bar;
        int code, thumb;
        int vScroll, hScroll; // afterwards, from 10 and 5
    } cases[] = {
        {WM_VSCROLL, SB_LINEUP, 0, 9, 5},         {WM_VSCROLL, SB_LINEDOWN, 0, 11, 5},
        {WM_VSCROLL, SB_PAGEUP, 0, 0, 5},         {WM_VSCROLL, SB_PAGEDOWN, 0, 20, 5},
        {WM_VSCROLL, SB_THUMBTRACK, 1000, 51, 5}, {WM_VSCROLL, SB_TOP, 0, 0, 5},
        {WM_VSCROLL, SB_BOTTOM, 0, 51, 5},        {WM_HSCROLL, SB_LINELEFT, 0, 10, 4},
        {WM_HSCROLL, SB_PAGERIGHT, 0, 10, 15},    {WM_HSCROLL, SB_THUMBPOSITION, 33, 10, 33},
        {WM_HSCROLL, SB_RIGHT, 0, 10, 60},        {WM_HSCROLL, SB_LEFT, 0, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bar) + " code " + std::to_string(c.code));
        w->vScroll = 10;
        w->hScroll = 5;
        w->eventState = 0;
        EXPECT_EQ(SendMessageA(w->hwnd, c.bar, MAKELONG(c.code, c.thumb), 0), 0);
        EXPECT_EQ(w->vScroll, c.vScroll);
        EXPECT_EQ(w->hScroll, c.hScroll);
        EXPECT_STREQ(w->eventName, "scroll");
        EXPECT_EQ(w->eventState, 1);
    }
    // The message that ends a scroll must not count as another event.
    w->eventState = 0;
    SendMessageA(w->hwnd, WM_VSCROLL, SB_ENDSCROLL, 0);
    EXPECT_EQ(w->eventState, 0);
}

TEST_F(CwinScrollBarTest, PaintIsAnEvent) {
    // No pumpMessages follows, unlike in the first fixture's SetUp: the paint must still be
    // pending when the wait starts.
    w->show(1);
    char name[12], detail[20];
    EXPECT_EQ(w->waitEvent(name, detail), 1);
    EXPECT_STREQ(detail, "paint");
}

} // namespace
