/*
 * Drives a window's menu bar and its drop-down lists with keys and the mouse, and checks the
 * commands sent, the text drawn and the room left for the client area. A fixture builds the window
 * from a resource table; its commands() pumps the queued input and collects the ids of the
 * WM_COMMAND messages. The record behind it is shared and grows until cleared, so a test with
 * several steps clears it between them. Positions are in window pixels, built from a border of 1,
 * characters 8 wide and a pad of 8 on either side of a bar label.
 */
#include "recorder.h"

#include <gtest/gtest.h>

using namespace qvtest;
namespace hl = platform::headless;

namespace {

// The tree is stored flat: the items after an MF_POPUP entry belong to its list until one with
// MF_END closes it. So "&Quit" ends File's list and "&Snap" is back on the bar; "&Report" is the
// last bar item, and the entries after it, up to "&Resources", are its list.
const MENUITEMRES testMenu[] = {
    {MF_POPUP, 0, "&File"},
    {0, 103, "&Time Interval"},
    {MF_END, 101, "&Quit"},
    {0, 102, "&Snap"},
    {MF_POPUP | MF_END, 0, "&Report"},
    {0, 108, "Counter &Descr"},
    {MF_GRAYED, 109, "Counter &Values"},
    {MF_END, 110, "&Resources"},
};
const RESOURCEENTRY entries[] = {{"TESTMENU", testMenu, nullptr}};
const RESOURCESCRIPT script = {entries, 1};

class Menus : public ::testing::Test {
  protected:
    void SetUp() override {
        // The resources come first, as the class registered next names a menu that is looked up in
        // them.
        SetModuleResources(&script);
        registerRecorder("menuwindow", "testmenu"); // resource names ignore case
        window = mainWindow(WS_OVERLAPPEDWINDOW, "menuwindow");
        cleanup.windows.push_back(window);
    }
    // Pumps before reading, so callers need not do so after injecting input. It does not clear the
    // record: commands from earlier steps are returned again unless the caller clears it.
    std::vector<WPARAM> commands() {
        hl::pumpMessages();
        std::vector<WPARAM> ids;
        for (const auto& r : messagesOf(WM_COMMAND))
            ids.push_back(r.wParam);
        return ids;
    }
    // The menu bar row of the headless display: below the border and the caption.
    int barY() const { return hl::metrics().borderWidth + hl::metrics().captionHeight; }

    // Destroyed after the test body, so the window outlives the test's own locals.
    Cleanup cleanup;
    HWND window = nullptr;
};

TEST_F(Menus, TheBarShowsTheItemsWithoutTheirMarks) {
    EXPECT_EQ(hl::windowTextAt(window, 1 + 8, barY()), "File");
    EXPECT_NE(GetMenu(window), nullptr);
}

TEST_F(Menus, KeyboardChoicesSendTheItemsCommand) {
    struct Case {
        const char* name;
        std::function<void()> keys;
        std::vector<WPARAM> expected;
    };
    const std::vector<Case> cases = {
        {"F10, down opens File, down, Enter",
         [] {
             // F10 selects File, the first Down opens its list on Time Interval, the second moves
             // to Quit, and Enter sends 101.
             hl::pressKey(VK_F10);
             hl::pressKey(VK_DOWN);
             hl::pressKey(VK_DOWN);
             hl::pressKey(VK_RETURN);
         },
         {101}},
        {"Alt+R then the access letter",
         [] {
             hl::pressKey('R', false, true);
             hl::pressKey('D');
         },
         {108}},
        {"a command on the bar itself", [] { hl::pressKey('S', false, true); }, {102}},
        {"Alt pressed and released alone selects the bar",
         [] {
             hl::pressKey(VK_MENU);
             hl::pressKey(VK_DOWN);
             hl::pressKey(VK_RETURN);
         },
         {103}},
        {"right arrow moves along the bar, up wraps and skips grayed items",
         [] {
             // F10 and two Rights reach Report, and Down opens its list on Counter Descr. The
             // first Up wraps to Resources, the second passes over the grayed Counter Values back
             // to Counter Descr, which is 108.
             hl::pressKey(VK_F10);
             hl::pressKey(VK_RIGHT);
             hl::pressKey(VK_RIGHT);
             hl::pressKey(VK_DOWN);
             hl::pressKey(VK_UP);
             hl::pressKey(VK_UP);
             hl::pressKey(VK_RETURN);
         },
         {108}},
        {"with a list open, Right onto a command of the bar only moves the highlight there",
         [] {
             // Snap has no list, so Down finds nothing to open and a single Escape leaves the
             // menu.
             hl::pressKey('F', false, true);
             hl::pressKey(VK_RIGHT);
             hl::pressKey(VK_DOWN);
             hl::pressKey(VK_ESCAPE);
         },
         {}},
        {"Left from Report onto Snap, then Enter runs it",
         [] {
             hl::pressKey('R', false, true);
             hl::pressKey(VK_LEFT);
             hl::pressKey(VK_RETURN);
         },
         {102}},
        {"past a command of the bar the next item's list opens again",
         [] {
             // From Report, Left closes the list on reaching Snap and the next Left opens File's,
             // with Time Interval highlighted; Enter therefore sends 103.
             hl::pressKey('R', false, true);
             hl::pressKey(VK_LEFT);
             hl::pressKey(VK_LEFT);
             hl::pressKey(VK_RETURN);
         },
         {103}},
        {"Escape twice leaves the menu without a command",
         [] {
             hl::pressKey(VK_F10);
             hl::pressKey(VK_DOWN);
             hl::pressKey(VK_ESCAPE);
             hl::pressKey(VK_ESCAPE);
         },
         {}},
    };
    for (const Case& c : cases) {
        received.clear();
        c.keys();
        EXPECT_EQ(commands(), c.expected) << c.name;
    }
    // Q is the access letter of Quit, but with the menu closed it must arrive as an ordinary key.
    hl::pressKey('Q');
    hl::pumpMessages();
    EXPECT_FALSE(messagesOf(WM_KEYDOWN).empty()) << "keys reach the window again";
}

TEST_F(Menus, MouseOpensTheBarItemAndChoosesFromItsList) {
    const int report = 1 + 48 + 48 + 8; // "File" and "Snap" take 4 characters and two pads
    hl::clickWindow(window, report, barY() + 4);
    hl::pumpMessages();
    // Skips the bar's own row, the list's top border of 1 and two list rows, which are as high as
    // the bar's.
    const int thirdRow = barY() + hl::metrics().menuHeight + 1 + 2 * hl::metrics().menuHeight;
    // Taking off the pad gives Report's left edge at 97; the list's border of 1 and a left margin
    // of 16 put the text at 114.
    EXPECT_EQ(hl::windowTextAt(window, report - 8 + 1 + 16, thirdRow), "Resources");
    hl::clickWindow(window, report + 10, thirdRow + 4);
    EXPECT_EQ(commands(), (std::vector<WPARAM>{110}));
}

TEST_F(Menus, TheMouseMovingAlongTheBarOpensListsAndRunsNothing) {
    const int file = 1 + 8, snap = 1 + 48 + 8, report = 1 + 48 + 48 + 8;
    const int firstRow = barY() + hl::metrics().menuHeight + 1;
    hl::clickWindow(window, file, barY() + 4);
    const auto moveTo = [&](int x) {
        RECT r;
        GetWindowRect(window, &r);
        platform::InputEvent e;
        e.kind = platform::InputEvent::Kind::MouseMove;
        // Events are in screen coordinates, so the window's corner is added to the position in the
        // bar.
        e.x = r.left + x;
        e.y = r.top + barY() + 4;
        hl::inject(e);
    };
    moveTo(snap);
    EXPECT_EQ(commands(), (std::vector<WPARAM>{})) << "Snap is only highlighted";
    moveTo(report);
    hl::pumpMessages();
    EXPECT_EQ(hl::windowTextAt(window, report - 8 + 1 + 16, firstRow), "Counter Descr");
    // One Escape closes the list and the other leaves the bar. The record was not cleared since
    // the window was made, so the last check covers the whole test.
    hl::pressKey(VK_ESCAPE);
    hl::pressKey(VK_ESCAPE);
    EXPECT_EQ(commands(), (std::vector<WPARAM>{}));
}

// The list keeps what lay under it and puts it back as it closes, without a paint of the
// window below (which would show what the window paints now, not what it showed); when the
// window painted there meanwhile, the part is painted again instead.
TEST_F(Menus, AClosingListPutsBackWhatLayUnderItWithoutAPaint) {
    std::string shown = "before";
    // The handler refers to the local `shown`. The fixture's Cleanup runs after that local is
    // gone, but it drops the handler before it destroys the window.
    onMessage = [&](HWND w, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message != WM_PAINT) return false;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        TextOutA(dc, 0, 10, shown.c_str(), static_cast<int>(shown.size()));
        EndPaint(w, &ps);
        return true;
    };
    InvalidateRect(window, nullptr, TRUE);
    hl::pumpMessages();
    ASSERT_EQ(hl::textAt(window, 0, 10), "before");
    // Changed without invalidating, so any paint from here on would give itself away by drawing
    // "after!". Both texts have six characters, so one covers the other fully even without an
    // erase.
    shown = "after!";
    received.clear();
    hl::pressKey('F', false, true);
    hl::pumpMessages();
    EXPECT_NE(hl::textAt(window, 0, 10), "before") << "the list covers it";
    hl::pressKey(VK_ESCAPE);
    hl::pressKey(VK_ESCAPE);
    hl::pumpMessages();
    EXPECT_EQ(hl::textAt(window, 0, 10), "before");
    EXPECT_TRUE(messagesOf(WM_PAINT).empty());

    hl::pressKey('F', false, true);
    hl::pumpMessages();
    // The window repaints while the list is open, which makes the pixels kept under the list out
    // of date; putting them back would bring "before" again.
    InvalidateRect(window, nullptr, FALSE);
    hl::pumpMessages();
    hl::pressKey(VK_ESCAPE);
    hl::pressKey(VK_ESCAPE);
    hl::pumpMessages();
    EXPECT_EQ(hl::textAt(window, 0, 10), "after!");
}

TEST_F(Menus, ModifyMenuReplacesAnItemByCommand) {
    HMENU menu = GetMenu(window);
    ASSERT_TRUE(ModifyMenuA(menu, 102, MF_BYCOMMAND | MF_STRING, 107, "&Resume"));
    // No item has the command 102 any more, as the first call gave it the id 107.
    EXPECT_FALSE(ModifyMenuA(menu, 102, MF_BYCOMMAND | MF_STRING, 106, "&Pause"));
    char text[20];
    // The length counts the & mark but not the terminating null: "&Resume" gives 7.
    EXPECT_EQ(GetMenuStringA(menu, 107, text, sizeof text, MF_BYCOMMAND), 7);
    EXPECT_STREQ(text, "&Resume");
    DrawMenuBar(window);
    EXPECT_EQ(hl::windowTextAt(window, 1 + 48 + 8, barY()), "Resume");
    received.clear();
    hl::pressKey('R', false, true); // two items have R now: the first, the new command, wins
    EXPECT_EQ(commands(), (std::vector<WPARAM>{107}));
}

} // namespace

// Too narrow for its three items, the bar goes on in a second row; the client area starts
// below it, and an item of the second row opens and chooses as one of the first.
TEST_F(Menus, ANarrowWindowsBarWrapsOntoARowOfItsOwnAboveTheClientArea) {
    const int row = hl::metrics().menuHeight;
    const auto clientTop = [&] {
        RECT frame;
        GetWindowRect(window, &frame);
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        return static_cast<int>(origin.y - frame.top);
    };
    EXPECT_EQ(clientTop(), barY() + row) << "one row while all fit";
    // Report needs 6 * 8 + 16 = 64 pixels, and only 32 are left in the first row.
    MoveWindow(window, 10, 10, 130, 200, TRUE); // File and Snap fill 96 of its 128 pixels
    hl::pumpMessages();
    EXPECT_EQ(hl::windowTextAt(window, 1 + 8, barY()), "File");
    EXPECT_EQ(hl::windowTextAt(window, 1 + 48 + 8, barY()), "Snap");
    EXPECT_EQ(hl::windowTextAt(window, 1 + 8, barY() + row), "Report");
    EXPECT_EQ(clientTop(), barY() + 2 * row);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.bottom, 200 - 2 - hl::metrics().captionHeight - 2 * row);
    const auto sizes = messagesOf(WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    // A resize may record several WM_SIZE messages; the last must agree with the final client
    // area, whose height is in the high word.
    EXPECT_EQ(HIWORD(sizes.back().lParam), client.bottom) << "WM_SIZE tells the smaller client";

    hl::clickWindow(window, 1 + 8, barY() + row + 4);
    hl::pumpMessages();
    // Below Report, inside its border; wider than the window, the list starts at its left.
    const int listTop = barY() + 2 * row + 1;
    EXPECT_EQ(hl::windowTextAt(window, 1 + 16, listTop), "Counter Descr");
    hl::clickWindow(window, 1 + 20, listTop + 2 * row + 4);
    EXPECT_EQ(commands(), (std::vector<WPARAM>{110}));

    // A longer label takes a row of its own, Report a third: the window hears of its
    // smaller client area as on a resize.
    received.clear();
    // The new label takes 12 * 8 + 16 = 112 pixels. Neither File's 48 before it nor Report's 64
    // after it fits beside it in 128, which makes three rows.
    ModifyMenuA(GetMenu(window), 102, MF_BYCOMMAND | MF_STRING, 102, "&Snapshot now");
    DrawMenuBar(window);
    hl::pumpMessages();
    EXPECT_EQ(hl::windowTextAt(window, 1 + 8, barY() + 2 * row), "Report");
    EXPECT_EQ(clientTop(), barY() + 3 * row);
    GetClientRect(window, &client);
    ASSERT_FALSE(messagesOf(WM_SIZE).empty());
    EXPECT_EQ(HIWORD(messagesOf(WM_SIZE).back().lParam), client.bottom);

    // The inner width of 398 holds the 48 + 112 + 64 = 224 pixels of the three items.
    MoveWindow(window, 10, 10, 400, 300, TRUE);
    hl::pumpMessages();
    EXPECT_EQ(clientTop(), barY() + row) << "one row again when it is wide";
}
