/*
 * Checks how cWin objects are made, placed, counted and destroyed, and how they fail. Limits and
 * misuse end the process, so those cases run in the child process of EXPECT_EXIT, where objects
 * may be left behind. Objects that an owner destroys, or that a test destroys by hand, are kept in
 * Placed, as a plain local would be destroyed a second time at the end of its scope.
 */
#include "tests/kit/cwin/cwin_fixture.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using testing::ExitedWithCode;

class CwinWindowTest : public CwinTest {};

struct KindCase {
    const char* kind;
    const char* type; // after construction
    DWORD style;      // besides WS_CHILD
    int singleLine;
    int textState;
};

// Kinds that share a class lose their own name: text and box both become static, edit_1 becomes
// edit, and singleLine still tells the two edits apart. A control gets no device context or
// character width of its own, unlike the dialog in the next test.
TEST_F(CwinWindowTest, ControlKindsAreRenamedAndStyledAsTheirClass) {
    const KindCase cases[] = {
        {"text", "static", 0, 0, 0},        {"box", "static", WS_BORDER, 0, 0},
        {"button", "button", 0, 0, 0},      {"edit", "edit", 0x41044, 0, 1},
        {"edit_1", "edit", 0x800080, 1, 1}, {"combobox", "combobox", 0x200041, 0, 0},
    };
    cWin owner("dialog", "owner", nullptr, 0, 0, 300, 200);
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.kind);
        cWin control(c.kind, "t", &owner, 1, 1, 50, 20);
        EXPECT_STREQ(control.type, c.type);
        EXPECT_EQ(control.singleLine, c.singleLine);
        EXPECT_EQ(control.textState, c.textState);
        EXPECT_EQ(control.hdc, nullptr);
        EXPECT_EQ(control.charWidth, 0);
        // The combobox takes its list's scroll bar for itself: the window keeps no bar.
        DWORD style = static_cast<DWORD>(GetWindowLongA(control.hwnd, GWL_STYLE));
        EXPECT_EQ(style & ~WS_VSCROLL, (c.style | WS_CHILD) & ~WS_VSCROLL);
        EXPECT_FALSE(IsWindowVisible(control.hwnd));
    }
}

TEST_F(CwinWindowTest, TopLevelKindsHaveTheirFontAndStyle) {
    cWin dialog("dialog", "caption", nullptr, 10, 20, 300, 200);
    cWin scroll("scroll", "lines", nullptr, 10, 20, 300, 200);
    // The general window styles are in the upper 16 bits; the lower ones belong to the window
    // class and are masked out.
    EXPECT_EQ(GetWindowLongA(dialog.hwnd, GWL_STYLE) & 0xFFFF0000, LONG(WS_OVERLAPPEDWINDOW));
    EXPECT_EQ(GetWindowLongA(scroll.hwnd, GWL_STYLE) & 0xFFFF0000,
              LONG(WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL));
    EXPECT_NE(dialog.hdc, nullptr);
    EXPECT_NE(dialog.hFont, nullptr);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dialog.hdc, &metrics);
    EXPECT_GT(dialog.charWidth, 0);
    EXPECT_EQ(dialog.charWidth, metrics.tmAveCharWidth);
    EXPECT_EQ(dialog.lineHeight, metrics.tmHeight + metrics.tmExternalLeading);
    char caption[32];
    GetWindowTextA(dialog.hwnd, caption, sizeof caption);
    EXPECT_STREQ(caption, "caption");
    EXPECT_EQ(dialog.lastLine, 0);
    EXPECT_EQ(dialog.maxWidth, 20);
    EXPECT_EQ(dialog.lines.count, 1);
    // Stays 1 until lines are written; setLine clears it.
    EXPECT_EQ(dialog.untouched, 1);
}

TEST_F(CwinWindowTest, ControlIdsStayWhenAnEarlierControlGoes) {
    cWin owner("dialog", "owner", nullptr, 0, 0, 300, 200);
    Placed first("button", "1", &owner, 0, 0, 10, 10);
    cWin second("button", "2", &owner, 0, 0, 10, 10);
    EXPECT_EQ(first->ctrlID, 100);
    EXPECT_EQ(second.ctrlID, 101);
    EXPECT_EQ(GetWindowLongA(second.hwnd, GWL_ID), 101);
    first.destroy();
    EXPECT_EQ(owner.nCtrl, 1);
    EXPECT_EQ(owner.pCtrl[0], &second);
    // The id is 100 plus the number of controls at construction, here 100 + 1. Destroying first
    // moved second down to pCtrl[0] but left its id alone.
    cWin third("button", "3", &owner, 0, 0, 10, 10);
    EXPECT_EQ(owner.pCtrl[1], &third);
    EXPECT_EQ(third.ctrlID, 101);
}

TEST_F(CwinWindowTest, ThirtyControlsPerOwner) {
    // The ids start at 100, so the 30th control has 129. A wrong count leaves with code 2, which
    // cannot be mistaken for the 1 of the expected failure.
    EXPECT_EXIT(
        {
            cWin owner("dialog", "owner", nullptr, 0, 0, 300, 200);
            std::vector<Placed*> controls;
            for (int i = 0; i < cWinMaxCtrl; ++i)
                controls.push_back(new Placed("text", "c", &owner, 0, 0, 5, 5));
            if (owner.nCtrl != 30 || controls.back()->get()->ctrlID != 129) std::exit(2);
            new Placed("text", "31st", &owner, 0, 0, 5, 5);
        },
        ExitedWithCode(1), "^Quorvan: exceed cWinMaxCtrl\n$");
}

TEST_F(CwinWindowTest, FiftyLiveObjectsAndSlotsAreReused) {
    // Destroying object 17 frees its slot and the next object takes it, which brings the count
    // back to 50; only then is one more the 51st. Codes 2 and 3 tell which check failed.
    EXPECT_EXIT(
        {
            std::vector<Placed*> objects;
            for (int i = 0; i < cWinMaxNW; ++i)
                objects.push_back(new Placed("dialog", "w", nullptr, 0, 0, 50, 50));
            objects[17]->destroy();
            if (winTable[17] != nullptr) std::exit(2);
            new Placed("dialog", "in slot 17", nullptr, 0, 0, 50, 50);
            if (std::strcmp(winTable[17]->title.str, "in slot 17") != 0) std::exit(3);
            new Placed("dialog", "51st", nullptr, 0, 0, 50, 50);
        },
        ExitedWithCode(1), "^Quorvan: exceed cWinMaxNW\n$");
}

TEST_F(CwinWindowTest, PlacementIsRelativeToTheOwner) {
    cWin owner("dialog", "owner", nullptr, 100, 100, 300, 200);
    // A dialog with an owner is placed on the screen from the owner's corner: 100 + 20 and 100 +
    // 30. A control keeps the coordinates it was given, inside its owner.
    cWin owned("dialog", "owned", &owner, 20, 30, 100, 80);
    cWin control("button", "b", &owner, 20, 30, 40, 20);
    RECT window{};
    GetWindowRect(owned.hwnd, &window);
    EXPECT_EQ(window.left, 120);
    EXPECT_EQ(window.top, 130);
    EXPECT_EQ(owned.x, 120);
    EXPECT_EQ(owned.y, 130);
    EXPECT_EQ(control.x, 20);
    EXPECT_EQ(control.y, 30);
    EXPECT_EQ(GetParent(control.hwnd), owner.hwnd);
}

// A control kind outside the framework's table is created with its name as the class: a
// class of the test's own records the order in which the controls' windows go.
std::vector<std::string> destroyed;
HWND destroyedOwner = nullptr;

// The title can still be read during WM_DESTROY. The suffix marks a control whose owner window
// went first, so the comparison in the test checks that order too.
LRESULT CALLBACK recordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        char title[16];
        GetWindowTextA(hwnd, title, sizeof title);
        destroyed.push_back(std::string(title) + (IsWindow(destroyedOwner) ? "" : " (owner gone)"));
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST_F(CwinWindowTest, OwnerDestroysItsControlsLastBuiltFirstThenItsWindow) {
    WNDCLASSA cls{};
    cls.lpfnWndProc = recordingProc;
    cls.lpszClassName = "recording";
    RegisterClassA(&cls);
    Placed owner("dialog", "owner", nullptr, 0, 0, 300, 200);
    destroyedOwner = owner->hwnd;
    // The test does not destroy these three itself: owner.destroy() does it in place, and their
    // storage stays for the checks after it.
    Placed first("recording", "first", owner.get(), 0, 0, 10, 10);
    Placed second("recording", "second", owner.get(), 0, 0, 10, 10);
    Placed third("recording", "third", owner.get(), 0, 0, 10, 10);
    destroyed.clear();
    owner.destroy();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"third", "second", "first"}));
    EXPECT_FALSE(IsWindow(destroyedOwner));
    EXPECT_EQ(first->sig[0], '\0');
    EXPECT_EQ(third->sig[0], '\0');
}

TEST_F(CwinWindowTest, ShowShowsTheWindowAndItsControls) {
    cWin owner("dialog", "owner", nullptr, 0, 0, 300, 200);
    cWin control("button", "b", &owner, 0, 0, 40, 20);
    EXPECT_FALSE(IsWindowVisible(owner.hwnd));
    EXPECT_EQ(owner.show(1), 1);
    EXPECT_TRUE(IsWindowVisible(owner.hwnd));
    EXPECT_TRUE(IsWindowVisible(control.hwnd));
    owner.show(0); // minimized: this display has no icons, the window goes out of sight
    EXPECT_FALSE(IsWindowVisible(owner.hwnd));
    EXPECT_FALSE(IsWindowVisible(control.hwnd));
}

TEST_F(CwinWindowTest, RegistryOperations) {
    cWin w("dialog", "w", nullptr, 0, 0, 50, 50);
    EXPECT_EQ(w.registerWin(2), 1);
    EXPECT_EQ(w.registerWin(7), 0);
    // The constructor has already registered the object, so registering it again is fatal.
    EXPECT_EXIT(w.registerWin(1), ExitedWithCode(1), "^Quorvan: cWin double registered\n$");
}

TEST_F(CwinWindowTest, DestroyedObjectsFailTheirCheck) {
    Placed gone("dialog", "gone", nullptr, 0, 0, 50, 50);
    gone.destroy();
    // Each of the three statements runs in a child process of its own, so each meets the object in
    // the same destroyed state.
    EXPECT_EXIT(gone->show(1), ExitedWithCode(1), "^Quorvan: cWin assertWMI\\(\\) failure\n$");
    EXPECT_EXIT(gone.destroy(), ExitedWithCode(1), "^Quorvan: cWin assertWMI\\(\\) failure\n$");
    EXPECT_EXIT(cWin("button", "b", gone.get(), 0, 0, 5, 5), ExitedWithCode(1),
                "^Quorvan: cWin not registered\n$");
}

// Positions count from 1, and 0 means no match; nullptr ends the list, and case matters.
TEST(OneOf, PositionOfTheFirstEqualString) {
    EXPECT_EQ(oneOf("scroll", "main", "scroll", "dialog", nullptr), 2);
    EXPECT_EQ(oneOf("text", "main", "scroll", "dialog", nullptr), 0);
    EXPECT_EQ(oneOf("main", nullptr), 0);
    EXPECT_EQ(oneOf("a", "a", "a", nullptr), 1);
    EXPECT_EQ(oneOf("Main", "main", nullptr), 0);
}

} // namespace
