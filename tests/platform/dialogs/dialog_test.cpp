// The dialog manager driven as a user drives it: keys through the headless driver, checks
// from another thread while the modal loop runs on the test's thread.
#include "dialog_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace dialogtest;
using platform::headless::pressKey;

namespace {

// WS_VISIBLE is part of the shorthand, so an item that has to start hidden must spell out WS_CHILD
// alone, as button 15 below does.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kDialogStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// Tab stops among items that are not: a static, a disabled field, a hidden button.
const DLGITEMRES tabItems[] = {
    {"EDIT", "", 11, 8, 8, 60, 12, kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
    {"BUTTON", "One", 12, 80, 8, 40, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {"STATIC", "&label", (UINT)-1, 8, 24, 40, 8, kChild | SS_LEFT, 0},
    {"EDIT", "", 13, 8, 40, 60, 12, kChild | WS_BORDER | WS_TABSTOP | WS_DISABLED, 0},
    {"BUTTON", "&Two", 14, 80, 24, 40, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {"BUTTON", "Hidden", 15, 80, 40, 40, 14, WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {"BUTTON", "Filter", 16, 80, 56, 40, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
};
// The item count, 7 here, is written by hand, so a new row in tabItems needs it raised as well.
// DS_SETFONT goes with the point size and face name; the templates without a font leave out all
// three. Only 11, 12, 14 and 16 can take the focus by Tab, and the tests below count on that
// order.
const DLGTEMPLATERES tabDialog = {kDialogStyle | DS_SETFONT, 0,        10, 10, 130, 80, "Tabs", 8,
                                  "MS Sans Serif",           tabItems, 7};

// No default button: Enter then presses IDOK.
const DLGITEMRES plainItems[] = {
    {"EDIT", "", 11, 8, 8, 60, 12, kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
    {"BUTTON", "OK", IDOK, 80, 8, 40, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {"BUTTON", "Cancel", IDCANCEL, 80, 24, 40, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0},
};
// Enter on the edit field finds no BS_DEFPUSHBUTTON here, which is the case
// EnterWithoutADefaultButtonIsOk needs; making OK the default would leave that path untested.
const DLGTEMPLATERES plainDialog = {kDialogStyle, 0, 0,       0,          130, 48,
                                    "Plain",      0, nullptr, plainItems, 3};

// PLAIN placed at 20, 16 dialog units: 40, 32 pixels in the system font.
const DLGTEMPLATERES placedDialog = {kDialogStyle, 0, 20,      16,         130, 48,
                                     "Placed",     0, nullptr, plainItems, 3};

// Labels of one line sized for narrower letters than the headless font's 5 pixels (a dialog
// unit across is 5/4 of a pixel): one with room to its right, one with a field close beside
// it, one of two lines.
const DLGITEMRES labelItems[] = {
    {"STATIC", "file name", 21, 10, 5, 30, 8, kChild | SS_LEFT, 0},
    {"STATIC", "filter", 22, 10, 20, 20, 8, kChild | SS_LEFT, 0},
    {"EDIT", "", 23, 34, 18, 40, 12, kChild | WS_BORDER | WS_TABSTOP, 0},
    {"STATIC", "directory path", 24, 10, 35, 30, 8, kChild | SS_LEFT, 0},
    {"EDIT", "", 25, 40, 35, 40, 12, kChild | WS_BORDER | WS_TABSTOP, 0},
    {"STATIC", "two lines here", 26, 10, 50, 30, 16, kChild | SS_LEFT, 0},
};
// The position 0, 0 and the font matter less than the gaps between the items: moving a field
// changes the free pixels beside its label, and with them the widths the label test expects.
const DLGTEMPLATERES labelDialog = {
    kDialogStyle | DS_SETFONT, 0, 0, 0, 130, 80, "Labels", 8, "MS Sans Serif", labelItems, 6};

// The tests open a dialog by the string given here, so a name has to match what they pass to
// runScripted. PLAIN and PLACED share their items and differ only in title and position.
const RESOURCEENTRY entries[] = {{"TABS", nullptr, &tabDialog},
                                 {"PLAIN", nullptr, &plainDialog},
                                 {"PLACED", nullptr, &placedDialog},
                                 {"LABELS", nullptr, &labelDialog}};
const RESOURCESCRIPT resources = {entries, 4};

// GoogleTest builds a new fixture object for each test, so every test starts with its own owner
// window and a Script whose dialog handle is still null.
class DialogTest : public ::testing::Test {
  protected:
    // The resources have to be in place before a test names a template; the owner comes up, pumped
    // once, before the modal loop starts.
    void SetUp() override {
        SetModuleResources(&resources);
        owner = makeOwner();
    }
    void TearDown() override {
        DestroyWindow(owner);
        platform::headless::pumpMessages();
    }
    HWND owner = nullptr;
    // The dialog procedure fills this on the test's thread while drive reads it from the other
    // one. Its dialog handle stays set after a run, so a second run needs the handle reset or a
    // new Script; otherwise the driver would not wait and would act on the closed window.
    Script s;
};

// SendMessageA to a window of another thread blocks until that thread handles the message. The
// driver can therefore only get past the WM_USER line if the modal loop on the test's thread also
// serves sent messages, for the owner as well as for the dialog.
TEST_F(DialogTest, ServesMessagesSentFromAnotherThreadWhileItRuns) {
    LRESULT answer = 0;
    // Starts as TRUE so that the check for a disabled owner can only pass if the script ran and
    // saw it disabled.
    BOOL ownerEnabled = TRUE;
    std::string echoed;
    const INT_PTR result = runScripted(
        s, "PLAIN", owner,
        [&](HWND dialog) {
            ownerEnabled = IsWindowEnabled(owner);
            answer = SendMessageA(owner, WM_USER, 0, 0);
            SetDlgItemTextA(dialog, 11, "sent");
            char text[16] = "";
            GetDlgItemTextA(dialog, 11, text, sizeof text);
            echoed = text;
            pressKey(VK_ESCAPE);
            // Lets Escape close the dialog before drive returns and runScripted posts its own
            // Cancel. The locals written here are read after runScripted has joined the driver, so
            // they need no lock.
            waitFor([&] { return !IsWindow(dialog); });
        },
        77);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(ownerAnsweredOn.load(), GetCurrentThreadId()) << "the owner's thread answered";
    EXPECT_EQ(echoed, "sent");
    EXPECT_FALSE(ownerEnabled) << "the owner is disabled while the dialog runs";
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(s.initParam, 77);
}

TEST_F(DialogTest, TabWalksTheVisibleEnabledTabStopsAndWraps) {
    // Both directions wrap: Tab from 16 goes to 11, and Shift+Tab from 11 goes back to 16. The
    // step 12 to 14 passes the static and the disabled field 13, and 14 to 16 passes the hidden
    // button 15.
    std::vector<int> reached;
    runScripted(s, "TABS", owner, [&](HWND dialog) {
        waitFor([&] { return focusedId(dialog) == 11; });
        reached.push_back(focusedId(dialog));
        const struct {
            bool shift;
            int expected;
        } steps[] = {{false, 12}, {false, 14}, {false, 16}, {false, 11}, {true, 16}, {true, 14}};
        for (const auto& step : steps) {
            pressKey(VK_TAB, step.shift);
            // The key is handled on the other thread, so the focus has to be awaited. The result
            // of the wait is ignored on purpose of the next line: after a timeout the id that
            // really has the focus is recorded, and the final comparison shows where the walk went
            // wrong.
            waitFor([&] { return focusedId(dialog) == step.expected; });
            reached.push_back(focusedId(dialog));
        }
    });
    EXPECT_EQ(reached, (std::vector<int>{11, 12, 14, 16, 11, 16, 14}));
}

TEST_F(DialogTest, TheFocusTheProcedureSetStaysThere) {
    // initResult stays TRUE, so the procedure moves the focus but does not say so through its
    // return value. Without respect for the earlier SetFocus the focus would end on the first tab
    // stop, 11, and not on 14.
    s.focusId = 14;
    int focused = 0;
    runScripted(s, "TABS", owner, [&](HWND dialog) {
        // The handle is published from inside WM_INITDIALOG, so drive may start before the dialog
        // manager has dealt with the focus. This call returns only when the dialog's thread has
        // answered it.
        SendMessageA(dialog, WM_NULL, 0, 0); // the dialog is up and its loop runs
        focused = focusedId(dialog);
    });
    EXPECT_EQ(focused, 14);
}

TEST_F(DialogTest, AnEditFieldReachedByTheFocusHasItsTextSelectedSoTypingReplacesIt) {
    const struct {
        const char* how;
        int focusId; // set by the procedure itself
        int tabs;    // pressed before typing
    } cases[] = {
        {"the first tab stop", 0, 0},
        {"the procedure's own SetFocus", 11, 0},
        {"Tab round the tab stops", 0, 4},
    };
    for (const auto& c : cases) {
        // A new Script for each case, because the handle left by the previous run would let the
        // driver start at once on a closed window.
        Script edited;
        edited.focusId = c.focusId;
        // The procedure returns FALSE exactly when it set the focus itself, and TRUE when it
        // leaves the focus to the dialog manager.
        edited.initResult = c.focusId == 0;
        // scriptedDialogProc calls onInit before its own SetFocus, so the text is already there
        // when the focus arrives and can be selected.
        edited.onInit = [](HWND dialog) { SetDlgItemTextA(dialog, 11, "2.0"); };
        std::string text;
        runScripted(edited, "TABS", owner, [&](HWND dialog) {
            waitFor([&] { return focusedId(dialog) == 11; });
            // Four Tabs go from 11 over 12, 14 and 16 back to 11, so the field is entered again by
            // the keyboard.
            for (int i = 0; i < c.tabs; ++i)
                pressKey(VK_TAB);
            platform::headless::typeText("5");
            waitFor([&] {
                char now[16] = "";
                GetDlgItemTextA(dialog, 11, now, sizeof now);
                // Keeps the latest content even when the wait fails, so the message shows what
                // typing produced, such as the digit added to the old text.
                text = now;
                return text == "5";
            });
        });
        EXPECT_EQ(text, "5") << c.how;
    }
}

TEST_F(DialogTest, EnterPressesTheFocusedButtonElseTheDefaultOne) {
    runScripted(s, "TABS", owner, [&](HWND dialog) {
        waitFor([&] { return focusedId(dialog) == 11; });
        pressKey(VK_RETURN);
        // Filter's id is neither IDOK nor IDCANCEL, so the procedure records the click and the
        // dialog stays open for the next keys.
        waitFor([&] { return s.saw({16, BN_CLICKED}); });
        pressKey(VK_TAB);
        waitFor([&] { return focusedId(dialog) == 12; });
        pressKey(VK_RETURN);
        waitFor([&] { return s.saw({12, BN_CLICKED}); });
        // Space presses button 12 a second time, which is why it stands twice in the expected
        // list. No wait follows, since a second {12, BN_CLICKED} could not be told from the first
        // by saw.
        pressKey(VK_SPACE);
        pressKey(VK_ESCAPE);
        waitFor([&] { return !IsWindow(dialog); });
    });
    // Edit field 11 also reports its focus changes as WM_COMMAND, so only the entries with
    // BN_CLICKED, which is 0, are compared. The exact list also rules out extra clicks.
    std::vector<Command> clicks;
    for (const Command& c : s.seen())
        if (c.code == BN_CLICKED) clicks.push_back(c);
    EXPECT_EQ(clicks, (std::vector<Command>{{16, 0}, {12, 0}, {12, 0}, {IDCANCEL, 0}}));
}

TEST_F(DialogTest, AltWithAnAccessLetterPressesTheButtonOrMovesPastTheLabel) {
    int afterLabel = 0;
    runScripted(s, "TABS", owner, [&](HWND dialog) {
        waitFor([&] { return focusedId(dialog) == 11; });
        // The label itself cannot take the focus, so its letter moves on to the next item that
        // can: 13 is disabled, which leaves 14.
        pressKey('L', false, true);
        waitFor([&] { return focusedId(dialog) == 14; });
        afterLabel = focusedId(dialog);
        // Takes the focus off button 14 first, so that Alt+T has to find the button by its letter
        // from elsewhere.
        pressKey(VK_TAB);
        pressKey('T', false, true);
        waitFor([&] { return s.saw({14, BN_CLICKED}); });
    });
    EXPECT_EQ(afterLabel, 14) << "the next tab stop after the label; the disabled field is passed";
    EXPECT_TRUE(s.saw({14, BN_CLICKED}));
}

TEST_F(DialogTest, EnterWithoutADefaultButtonIsOk) {
    const INT_PTR result = runScripted(s, "PLAIN", owner, [&](HWND dialog) {
        waitFor([&] { return focusedId(dialog) == 11; });
        pressKey(VK_RETURN);
        waitFor([&] { return !IsWindow(dialog); });
    });
    // The fixture's fallback ends a dialog with IDCANCEL, so IDOK can only come from the Enter
    // key.
    EXPECT_EQ(result, IDOK);
}

TEST_F(DialogTest, AnEditFieldTellsTheFocusItGetsAndLoses) {
    runScripted(s, "TABS", owner, [&](HWND dialog) {
        waitFor([&] { return s.saw({11, EN_SETFOCUS}); });
        pressKey(VK_TAB);
        waitFor([&] { return focusedId(dialog) == 12; });
        // Returns after the dialog's thread has answered, giving it time to record EN_KILLFOCUS
        // before the script ends.
        SendMessageA(dialog, WM_NULL, 0, 0);
    });
    const std::vector<Command> seen = s.seen();
    // Gives the index of the first match, or seen.size() if there is none. The second check below
    // therefore requires EN_KILLFOCUS to be present, and the first then requires EN_SETFOCUS
    // before it.
    const auto at = [&](Command c) {
        return std::find(seen.begin(), seen.end(), c) - seen.begin();
    };
    EXPECT_LT(at({11, EN_SETFOCUS}), at({11, EN_KILLFOCUS}));
    EXPECT_LT(at({11, EN_KILLFOCUS}), static_cast<long>(seen.size()));
}

TEST_F(DialogTest, TheCloseBoxAndEscapeAnswerAsCancel) {
    const INT_PTR result = runScripted(s, "TABS", owner, [&](HWND dialog) {
        // The test procedure returns FALSE for WM_CLOSE, so the command it records comes from the
        // default handling. TABS has no Cancel button, so none is needed for this.
        PostMessageA(dialog, WM_CLOSE, 0, 0);
        waitFor([&] { return !IsWindow(dialog); });
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(s.saw({IDCANCEL, BN_CLICKED}));
}

TEST_F(DialogTest, AMissingTemplateGivesMinusOne) {
    // Called without runScripted, whose driver would wait its full 10 s for a dialog that never
    // appears.
    EXPECT_EQ(DialogBoxParamA(nullptr, "NO_SUCH_DIALOG", owner, scriptedDialogProc, 0), -1);
}

TEST_F(DialogTest, ThePositionCountsFromTheOwnersClientAreaAndStaysOnTheScreen) {
    // The frame sizes are read from the driver, so the expected corners follow them. For PLACED at
    // 40, 30 the offset of 40, 32 pixels gives 80, 62 before border and caption are added.
    const platform::SystemMetrics m = platform::headless::metrics();
    const struct {
        LPCSTR name;
        POINT owner;
        POINT expected; // the dialog's top-left on the screen; -1: flush with that screen edge
    } cases[] = {
        {"PLAIN", {40, 30}, {40 + m.borderWidth, 30 + m.borderWidth + m.captionHeight}},
        {"PLACED", {40, 30}, {80 + m.borderWidth, 62 + m.borderWidth + m.captionHeight}},
        {"PLACED", {500, 400}, {-1, -1}},
    };
    for (const auto& c : cases) {
        MoveWindow(owner, c.owner.x, c.owner.y, 600, 440, TRUE);
        RECT placed{};
        runScripted(s, c.name, owner, [&](HWND dialog) { GetWindowRect(dialog, &placed); });
        // A negative expectation means the dialog was pushed back: its left edge is then the
        // screen width less its own width, and the top likewise.
        const LONG x =
            c.expected.x < 0 ? m.screenWidth - (placed.right - placed.left) : c.expected.x;
        const LONG y =
            c.expected.y < 0 ? m.screenHeight - (placed.bottom - placed.top) : c.expected.y;
        EXPECT_EQ(placed.left, x) << c.name << " owned from " << c.owner.x;
        EXPECT_EQ(placed.top, y) << c.name << " owned from " << c.owner.x;
        // Makes the next run's driver wait for the new dialog and not take the old handle.
        s.dialog = nullptr;
    }
}

TEST_F(DialogTest, DialogUnitsAreConvertedWithTheFontsBaseUnits) {
    // PLAIN has no font of its own: the system font, 8 x 16 on the headless display.
    RECT edit{}, client{};
    runScripted(s, "PLAIN", owner, [&](HWND dialog) {
        GetClientRect(GetDlgItem(dialog, 11), &edit);
        GetClientRect(dialog, &client);
    });
    // A client rectangle starts at 0, 0, so right and bottom are its size: 260 by 96 pixels for
    // the dialog and 118 by 22 for the field.
    EXPECT_EQ(client.right, 130 * 8 / 4) << "the template gives the client area";
    EXPECT_EQ(client.bottom, 48 * 16 / 8);
    EXPECT_EQ(edit.right, 60 * 8 / 4 - 2) << "inside its one-pixel border";
    EXPECT_EQ(edit.bottom, 12 * 16 / 8 - 2);
}

// The button Enter presses has the heavy border (two frames deep), the focused one the focus
// mark around its label; both follow the focus, as the headless read-back shows them.
TEST_F(DialogTest, TheFocusMarkAndTheDefaultBorderFollowTheFocus) {
    namespace hl = platform::headless;
    struct Look {
        int focusId;
        int heavyId;  // the button with the heavy border
        int markedId; // the button with the focus mark, 0 for none
    };
    // Tab walks 11, 12, 14, 16; Filter (16) is the default button.
    const Look looks[] = {{11, 16, 0}, {12, 12, 12}, {14, 14, 14}, {16, 16, 16}};
    runScripted(s, "TABS", owner, [&](HWND dialog) {
        for (const Look& look : looks) {
            // The dialog opens with the focus on 11, so the first row needs no key.
            if (look.focusId != 11) pressKey(VK_TAB);
            // A failed ASSERT leaves only this lambda; runScripted still posts Cancel, so the
            // dialog ends and the thread is joined.
            ASSERT_TRUE(waitFor([&] { return focusedId(dialog) == look.focusId; }));
            // Polled because the painting may follow the focus change. All three buttons are
            // checked, so a border or mark left behind on the previous button also fails; an empty
            // rectangle counts as no mark.
            const auto shown = [&] {
                for (const int id : {12, 14, 16}) {
                    const HWND button = GetDlgItem(dialog, id);
                    const RECT mark = hl::focusMark(button);
                    if (hl::borderDepth(button) != (id == look.heavyId ? 2 : 1)) return false;
                    if ((mark.right > mark.left) != (id == look.markedId)) return false;
                }
                return true;
            };
            EXPECT_TRUE(waitFor(shown)) << "focus on " << look.focusId;
            if (!look.markedId) continue;
            // Around the label, inside the border.
            const HWND button = GetDlgItem(dialog, look.markedId);
            const RECT mark = hl::focusMark(button);
            RECT client{};
            GetClientRect(button, &client);
            EXPECT_GT(mark.left, 2);
            EXPECT_LT(mark.right, client.right - 2);
            char text[16] = "";
            GetWindowTextA(button, text, sizeof text);
            // The ampersand marks the access letter and is not drawn, so "&Two" is looked up as
            // "Two".
            const std::string label = std::string(text).substr(text[0] == '&' ? 1 : 0);
            const POINT at = hl::find(button, label);
            EXPECT_GT(at.x, mark.left) << label;
            // Each letter is 5 pixels wide, so "Two" ends 15 pixels after its start and the mark
            // must reach beyond that.
            EXPECT_LT(at.x + 5 * static_cast<int>(label.size()), mark.right) << label;
        }
    });
}

TEST_F(DialogTest, ALabelOfOneLineGrowsIntoTheRoomBesideItRatherThanBeingCut) {
    namespace hl = platform::headless;
    struct Case {
        int id;
        std::string shown; // from the label's top-left
        int width;         // pixels
    };
    // "file name" is 45 pixels in a box of 37; "filter" 30 in 25 with 30 free; "directory
    // path" 70 with 38 free; the label of two lines keeps its box and wraps.
    const Case cases[] = {{21, "file name", 45}, {22, "filter", 30}, {24, "", 38}, {26, "two", 37}};
    // Positions convert at 5/4 and round down. Label 22 starts at 12 and its field at 42, which
    // leaves 30; label 24 has its field at 50, which leaves 38. In the 37 pixels of label 26 "two
    // lines" would need 45, so its first line is just "two".
    runScripted(s, "LABELS", owner, [&](HWND dialog) {
        for (const Case& c : cases) {
            const HWND label = GetDlgItem(dialog, c.id);
            RECT r{};
            GetClientRect(label, &r);
            EXPECT_EQ(r.right, c.width) << c.id;
            // "directory path" is still cut at 38 pixels, so only its width is checked.
            if (c.shown.empty()) continue;
            EXPECT_TRUE(waitFor([&] { return hl::textAt(label, 0, 0) == c.shown; }))
                << c.id << ": " << hl::textAt(label, 0, 0);
        }
    });
}

} // namespace
