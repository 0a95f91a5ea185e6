// The controls as a user works them: keys and clicks through the headless driver, and the
// notifications their parent gets.
#include "control_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace controltest;
using platform::headless::pressKey;
using platform::headless::typeText;

namespace {

TEST(EditControl, EditingKeysChangeTheTextAndTellTheParent) {
    Parent parent;
    const HWND edit = parent.add("EDIT", WS_BORDER | ES_AUTOHSCROLL, 11, 10, 10, 200, 20, "2.0");
    SetFocus(edit);
    // 0 to -1 selects the whole text, so the first typed character replaces "2.0".
    SendMessageA(edit, EM_SETSEL, 0, -1);
    pump();
    // A step types its text or, where typed is null, presses its key. In "015", Left puts the
    // caret before the 5, so Backspace takes the 1 and leaves "05"; Right then puts the caret at
    // the end for the x.
    const struct {
        int key;
        const char* typed;
        const char* expected;
    } steps[] = {
        {0, "20", "20"}, // typing replaces the selection
        {VK_HOME, nullptr, "20"},  {VK_DELETE, nullptr, "0"}, {VK_END, nullptr, "0"},
        {0, "15", "015"},          {VK_LEFT, nullptr, "015"}, {VK_BACK, nullptr, "05"},
        {VK_RIGHT, nullptr, "05"}, {0, "x", "05x"},
    };
    for (const auto& step : steps) {
        if (step.typed)
            typeText(step.typed);
        else
            pressKey(step.key);
        pump();
        EXPECT_EQ(textOf(edit), step.expected) << "after " << (step.typed ? step.typed : "a key");
    }
    const std::vector<int> codes = codesFrom(11);
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes.front(), EN_SETFOCUS);
    // Five typed characters (2, 0, 1, 5 and x), one Delete and one Backspace make seven changes.
    // Replacing the selection counts once, together with the character that does it, and the caret
    // keys count for nothing.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_UPDATE), 7);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_CHANGE), 7);
    SetFocus(parent.window);
    pump();
    // Read again, because codes was copied before the focus moved.
    EXPECT_EQ(codesFrom(11).back(), EN_KILLFOCUS);
}

TEST(EditControl, ShiftExtendsTheSelectionThatTypingReplaces) {
    Parent parent;
    const HWND edit = parent.add("EDIT", WS_BORDER | ES_AUTOHSCROLL, 11, 10, 10, 200, 20, "abc");
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 3, 3);
    // From the end, two shifted steps select "bc". Z takes its place, which leaves "aZ" with the
    // caret at 2.
    pressKey(VK_LEFT, true);
    pressKey(VK_LEFT, true);
    typeText("Z");
    pump();
    EXPECT_EQ(textOf(edit), "aZ");
    // Starting values the text cannot yield, so a message that wrote nothing would show. Equal
    // ends mean that nothing is selected any more.
    DWORD start = 9, end = 9;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 2u);
    EXPECT_EQ(end, 2u);
}

TEST(EditControl, MultiLineFieldsTakeEnterAndReadBackWithCrLf) {
    Parent parent;
    const HWND edit = parent.add("EDIT", ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL, 11, 10, 10,
                                 200, 80, "one\r\ntwo");
    SetFocus(edit);
    // End stops at the end of the first line. Down then reaches the end of "two", as both lines
    // have three characters, and Enter opens a third line behind it.
    pressKey(VK_END, false);
    pressKey(VK_DOWN);
    pressKey(VK_RETURN);
    typeText("three");
    pump();
    EXPECT_EQ(textOf(edit), "one\r\ntwo\r\nthree");
    EXPECT_EQ(SendMessageA(edit, EM_GETLINECOUNT, 0, 0), 3);
    // Each line break counts as two characters: 3 + 2 + 3 + 2 + 5 = 15.
    EXPECT_EQ(GetWindowTextLengthA(edit), 15);
    notifications.clear();
    SetWindowTextA(edit, "x");
    pump();
    EXPECT_TRUE(codesFrom(11).empty()) << "a multi-line field reports no change the program made";
}

TEST(EditControl, AMultiLineFieldWithoutAutoScrollBreaksBetweenWords) {
    Parent parent;
    // Nine characters of the 8-pixel system font across.
    const HWND edit =
        parent.add("EDIT", ES_MULTILINE | ES_AUTOVSCROLL, 11, 10, 10, 72, 64, "one two three four");
    // "one two" takes 7 of the 9 columns. "three four" would need 10, so "four" goes to a third
    // row, at 2 * 16 = 32.
    EXPECT_EQ(platform::headless::find(edit, "one two").y, 0);
    EXPECT_EQ(platform::headless::find(edit, "three").y, 16);
    EXPECT_EQ(platform::headless::find(edit, "four").y, 32);
    SetFocus(edit);
    // 18 is the end of the text, column 4 of the row that starts at 14. The row above starts at 8,
    // so Up leads to 8 + 4 = 12.
    SendMessageA(edit, EM_SETSEL, 18, 18);
    pressKey(VK_UP);
    pump();
    DWORD start = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    EXPECT_EQ(start, 12u) << "up one row, at the same place across";
    EXPECT_EQ(textOf(edit), "one two three four") << "breaking changes only how it is shown";
}

TEST(EditControl, ASingleLineFieldWithoutAutoScrollRefusesWhatDoesNotFit) {
    Parent parent;
    // 5 characters of the 8-pixel system font fit into 40 pixels less the border and the
    // field's margins of 2 pixels (a third of a character) left and right.
    const HWND edit = parent.add("EDIT", WS_BORDER, 11, 10, 10, 46, 20);
    SetFocus(edit);
    // Taken beforehand because beeps add up; f and g are refused with one beep each.
    const int beeps = platform::headless::beeps();
    typeText("abcdefg");
    pump();
    EXPECT_EQ(textOf(edit), "abcde");
    EXPECT_EQ(platform::headless::beeps(), beeps + 2);
}

TEST(EditControl, TextStandsInsideTheMarginsAndASingleLineInTheMiddleOfATallField) {
    Parent parent;
    // Client areas of 38 pixels in height; the system font's lines are 16.
    const HWND single = parent.add("EDIT", WS_BORDER | ES_AUTOHSCROLL, 11, 10, 10, 200, 40, "abc");
    const HWND multi = parent.add("EDIT", WS_BORDER | ES_MULTILINE, 12, 10, 60, 200, 40, "def");
    EXPECT_EQ(platform::headless::find(single, "abc").x, 2);
    // The 16-pixel line is centred in the 38 pixels: (38 - 16) / 2 = 11. The multi-line field
    // starts at the top instead.
    EXPECT_EQ(platform::headless::find(single, "abc").y, 11);
    EXPECT_EQ(platform::headless::find(multi, "def").x, 2);
    EXPECT_EQ(platform::headless::find(multi, "def").y, 0);
}

// What reaches a field past ASCII: the bytes of UTF-8 (the terminal's), or whole characters
// (the desktop's), which the window system hands on as their bytes; Backspace takes one
// whole character.
TEST(EditControl, TypedCharactersPastAsciiAreUtf8AndBackspaceTakesAWholeOne) {
    Parent parent;
    const HWND edit = parent.add("EDIT", WS_BORDER | ES_AUTOHSCROLL, 11, 10, 10, 200, 20);
    SetFocus(edit);
    typeText("a\u017c");
    platform::InputEvent whole;
    whole.kind = platform::InputEvent::Kind::Char;
    // One event carries the whole code point U+00E9; the field must end up with its two UTF-8
    // bytes.
    whole.key = 0xE9;
    whole.unicode = true;
    platform::headless::inject(whole);
    pump();
    EXPECT_EQ(textOf(edit), "a\u017c\u00e9");
    // Both characters past ASCII are two bytes long, so two presses have to remove four bytes to
    // leave only "a".
    pressKey(VK_BACK);
    pressKey(VK_BACK);
    pump();
    EXPECT_EQ(textOf(edit), "a");
}

TEST(EditControl, TheCaretShowsOnlyWhileTheFieldHasTheFocus) {
    Parent parent;
    const HWND edit = parent.add("EDIT", WS_BORDER | ES_AUTOHSCROLL, 11, 10, 10, 200, 20, "2.0");
    const HWND list = parent.add("LISTBOX", WS_BORDER, 21, 10, 40, 120, 96);
    const HWND button = parent.add("BUTTON", BS_PUSHBUTTON, 31, 10, 150, 80, 24, "OK");
    // A caret rectangle with its right edge at 0 counts as no caret.
    const auto shown = [&] { return platform::headless::caret(parent.window).right != 0; };
    SetFocus(edit);
    pump();
    ASSERT_TRUE(shown());
    // The edit field gets the focus back in each round, so every target is tested by a move away
    // from a field that shows its caret.
    for (const HWND next : {list, button, parent.window}) {
        SetFocus(edit);
        pump();
        SetFocus(next);
        pump();
        EXPECT_FALSE(shown()) << "the focus moved on to " << GetDlgCtrlID(next);
    }
}

TEST(Labels, AccessLettersAreUnderlinedAndTheirMarksTakenOut) {
    Parent parent;
    // A doubled mark stands for one plain "&". In "&&&Go" the first two give that "&" and the
    // third marks the G, so place 1 is underlined.
    const struct {
        LPCSTR className;
        DWORD style;
        LPCSTR text;
        const char* shown;
        int underlined; // the place of the underlined letter in shown; -1: none
    } cases[] = {
        {"STATIC", SS_LEFT, "&Name:", "Name:", 0},
        {"BUTTON", BS_PUSHBUTTON, "C&lear", "Clear", 1},
        {"STATIC", SS_LEFT, "a&&b", "a&b", -1},
        {"BUTTON", BS_PUSHBUTTON, "&&&Go", "&Go", 1},
        {"STATIC", SS_LEFT | SS_NOPREFIX, "&x && y", "&x && y", -1},
    };
    int y = 10;
    for (const auto& c : cases) {
        const HWND control = parent.add(c.className, c.style, 41, 10, y, 120, 24, c.text);
        // The controls are 24 pixels high, so steps of 30 keep them from covering each other.
        y += 30;
        const POINT at = platform::headless::find(control, c.shown);
        ASSERT_GE(at.x, 0) << c.text;
        // Every letter is looked at, so an underline in the wrong place fails too; -1 matches no
        // place and demands none at all.
        for (int i = 0; c.shown[i]; ++i) // the 8-pixel system font
            EXPECT_EQ(platform::headless::underlinedAt(control, at.x + 8 * i, at.y),
                      i == c.underlined)
                << c.text << " at " << i;
    }
}

TEST(EditControl, GetTextIsCutToTheBuffer) {
    Parent parent;
    const HWND edit = parent.add("EDIT", ES_AUTOHSCROLL, 11, 10, 10, 200, 20, "abcdef");
    // Four bytes take three characters and the terminator, and the returned count leaves the
    // terminator out.
    char small[4] = "zzz";
    EXPECT_EQ(GetWindowTextA(edit, small, sizeof small), 3);
    EXPECT_STREQ(small, "abc");
}

TEST(ListBox, TheUserChangingTheSelectionIsToldTheProgramChangingItIsNot) {
    Parent parent;
    const HWND list = parent.add("LISTBOX", LBS_SORT | LBS_NOTIFY, 21, 10, 10, 120, 96);
    // Added out of order; sorted they are Apple, banana, fig and pear, the rows 0 to 3 used below.
    for (const char* fruit : {"pear", "Apple", "fig", "banana"})
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(fruit));
    char text[16];
    SendMessageA(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "banana");
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 0, 0), 0);
    SetFocus(list);
    pump();
    notifications.clear();
    // Down on the last row stays at 3, and the letter P jumps to "pear". Six keys thus change the
    // selection five times.
    const struct {
        int key;
        int selection;
    } steps[] = {{VK_DOWN, 1}, {VK_DOWN, 2}, {VK_END, 3}, {VK_DOWN, 3}, {VK_HOME, 0}, {'P', 3}};
    int told = 0;
    for (const auto& step : steps) {
        const LRESULT before = SendMessageA(list, LB_GETCURSEL, 0, 0);
        pressKey(step.key);
        pump();
        EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), step.selection);
        told += before != step.selection;
        EXPECT_EQ(static_cast<int>(codesFrom(21).size()), told) << "only a change is told";
    }
    for (int code : codesFrom(21))
        EXPECT_EQ(code, LBN_SELCHANGE);
    notifications.clear();
    // Rows are 16 pixels high, so y = 19 falls into row 1.
    platform::headless::click(list, 5, 16 + 3); // the second row
    pump();
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(codesFrom(21), std::vector<int>{LBN_SELCHANGE});
    // The program's own change adds nothing, so the list still holds just the one code from the
    // click.
    SendMessageA(list, LB_SETCURSEL, 2, 0);
    pump();
    EXPECT_EQ(codesFrom(21), std::vector<int>{LBN_SELCHANGE});
    notifications.clear();
    // The first press moves the selection from row 2 to row 0. The second finds row 0 already
    // selected, so it tells only the double click.
    platform::headless::click(list, 5, 3);
    platform::headless::click(list, 5, 3);
    pump();
    EXPECT_EQ(codesFrom(21), (std::vector<int>{LBN_SELCHANGE, LBN_DBLCLK}))
        << "a second press on the row at once is a double click";
}

TEST(ListBox, WithoutNotifyNothingIsToldAndBadIndexesAreRefused) {
    Parent parent;
    const HWND list = parent.add("LISTBOX", 0, 21, 10, 10, 120, 96);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("b"));
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("a"));
    char text[4];
    SendMessageA(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "b") << "unsorted: in the order added";
    EXPECT_EQ(SendMessageA(list, LB_GETTEXT, 5, reinterpret_cast<LPARAM>(text)), LB_ERR);
    EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 5, 0), LB_ERR);
    SetFocus(list);
    pump();
    notifications.clear();
    // No row is selected yet, so Down goes to the first one. The selection moves without a word to
    // the parent, as the list lacks LBS_NOTIFY.
    pressKey(VK_DOWN);
    pump();
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(codesFrom(21).empty());
}

TEST(ComboBox, FieldAndItemsGoInAndComeBackOut) {
    Parent parent;
    // The class name is in lower case here and in upper case in the next test; both must name the
    // same control.
    const HWND combo =
        parent.add("combobox", WS_VSCROLL | CBS_AUTOHSCROLL | CBS_SIMPLE, 31, 10, 10, 150, 120);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    SendMessageA(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x"));
    // An index of -1 appends, so "a" becomes item 0 and "b" item 1.
    SendMessageA(combo, CB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("a"));
    SendMessageA(combo, CB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("b"));
    pump();
    char text[200];
    SendMessageA(combo, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "x");
    ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 2);
    SendMessageA(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "a");
    SendMessageA(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "b");
    // Text put into the field selects no item.
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_TRUE(codesFrom(31).empty()) << "what the program puts in is not reported";
    EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 1, 0), 1);
    // Selecting an item from the program also copies its text into the field, and the reset below
    // empties both items and field.
    EXPECT_EQ(textOf(combo), "b");
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(textOf(combo), "");
}

TEST(ComboBox, TheUsersTypingAndChoosingAreTold) {
    Parent parent;
    const HWND combo =
        parent.add("COMBOBOX", WS_VSCROLL | CBS_AUTOHSCROLL | CBS_SIMPLE, 31, 10, 10, 150, 120);
    for (const char* item : {"one", "two"})
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SetFocus(combo);
    pump();
    EXPECT_TRUE(IsChild(combo, GetFocus())) << "the focus goes to the combobox's field";
    typeText("q");
    pump();
    EXPECT_EQ(textOf(combo), "q");
    // With no item chosen yet, Down takes the first one, and its text replaces the typed "q".
    pressKey(VK_DOWN);
    pump();
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(textOf(combo), "one");
    SetFocus(parent.window);
    pump();
    // One typed character gives an update and then a change. The choice by key gives only
    // CBN_SELCHANGE, although it alters the field's text too.
    EXPECT_EQ(codesFrom(31), (std::vector<int>{CBN_SETFOCUS, CBN_EDITUPDATE, CBN_EDITCHANGE,
                                               CBN_SELCHANGE, CBN_KILLFOCUS}));
}

} // namespace
