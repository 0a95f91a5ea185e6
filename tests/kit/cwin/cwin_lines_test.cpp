/*
 * Checks the lines of text a cWin holds and the ways they travel: from setLine into the object,
 * between an edit control or combobox and the object through getText and putText, and from the
 * object to the painted rows. For an edit control textState tells which side is newer: 1 means the
 * control has text to be read, 2 that lines were written and the control waits for them, 0 that
 * both agree. The last fixture scrolls and paints a window of 51 lines.
 */
#include "tests/kit/cwin/cwin_fixture.h"

#include "platform/testing/readback.h"
#include "platform/testing/user_input.h"

#include <string>
#include <vector>

namespace {

using testing::ExitedWithCode;
namespace headless = platform::headless;

class CwinLinesTest : public CwinTest {};

// The painted text from a point on, without the blanks that fill the rest of its row.
std::string PaintedAt(HWND window, int x, int y) {
    std::string text = headless::textAt(window, x, y);
    // For a row of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // result is empty.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::vector<std::string> Lines(cWin& w) {
    std::vector<std::string> lines;
    char buf[400];
    // lastLine is read again on each round because the first getLine may fetch the control's text
    // and change it.
    for (int i = 0; i <= w.lastLine; ++i) {
        w.getLine(i, buf, sizeof buf);
        lines.push_back(buf);
    }
    return lines;
}

struct SetLineCase {
    const char* name;
    const char* before; // line 0 before, written at column 0
    int line, col;
    std::string text;
    int result;
    std::string after; // the written line afterwards
    int maxWidth;
};

TEST_F(CwinLinesTest, SetLineFollowsItsLineAndColumnRules) {
    const std::string twenty(20, 't'), long300(300, 'l');
    // Column 190 leaves room for 10 of the 20 letters. At column 200 nothing fits, yet the call
    // succeeds and maxWidth becomes 200. Text at column 0 is stored whole, all 300 letters, while
    // maxWidth stops at 200; short lines leave it at 20.
    const SetLineCase cases[] = {
        {"line past 5000", "abc", 5001, 0, "x", 0, "abc", 20},
        {"column past 200", "abc", 0, 201, "x", 0, "abc", 20},
        {"blanks up to the column", "abc", 0, 5, "xy", 1, "abc  xy", 20},
        {"overwrites in place", "abc", 0, 1, "Z", 1, "aZc", 20},
        {"cut to end before column 200", "", 0, 190, twenty, 1,
         std::string(190, ' ') + "tttttttttt", 200},
        {"nothing at column 200", "abc", 0, 200, "x", 1, "abc", 200},
        {"whole at column 0", "abc", 0, 0, long300, 1, long300, 200},
        {"empty text changes nothing", "abc", 0, 3, "", 1, "abc", 20},
    };
    for (const SetLineCase& c : cases) {
        SCOPED_TRACE(c.name);
        cWin w("dialog", "w", nullptr, 0, 0, 100, 100);
        w.setLine(0, 0, c.before);
        EXPECT_EQ(w.setLine(c.line, c.col, c.text.c_str()), c.result);
        EXPECT_EQ(std::string(w.lines[c.line > 5000 ? 0 : c.line].str), c.after);
        EXPECT_EQ(w.maxWidth, c.maxWidth);
        EXPECT_EQ(w.lastLine, 0);
    }
}

TEST_F(CwinLinesTest, SetLineBeyondTheLastLineAddsEmptyLines) {
    cWin w("dialog", "w", nullptr, 0, 0, 100, 100);
    EXPECT_EQ(w.setLine(3, 0, "abc"), 1);
    EXPECT_EQ(w.lastLine, 3);
    EXPECT_EQ(w.maxWidth, 20);
    EXPECT_EQ(w.untouched, 0);
    EXPECT_EQ(Lines(w), (std::vector<std::string>{"", "", "", "abc"}));
    // Filled so that the empty result for a line past the end is seen to be written.
    char buf[8] = "junk";
    w.getLine(4, buf, sizeof buf);
    EXPECT_STREQ(buf, "");
    // The size counts the terminator, so 3 leaves two letters.
    w.getLine(3, buf, 3);
    EXPECT_STREQ(buf, "ab");
}

TEST_F(CwinLinesTest, EditControlTextReadsBackAsLines) {
    // A carriage return ends a line, with or without a line feed after it; a line feed alone is
    // ordinary text. A line end at the very end opens one more, empty line.
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"one\r\ntwo\rthree", {"one", "two", "three"}},
        {"a\r\n", {"a", ""}},
        {"", {""}},
        {"x\ny", {"x\ny"}},
    };
    cWin owner("dialog", "owner", nullptr, 0, 0, 300, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        cWin edit("edit", "", &owner, 0, 0, 200, 100);
        SetWindowTextA(edit.hwnd, c.text);
        EXPECT_EQ(Lines(edit), c.lines); // textState 1 from construction: read first
        EXPECT_EQ(edit.textState, 0);
    }
}

TEST_F(CwinLinesTest, EditControlGetsItsLinesWithLineEndsWhenShown) {
    cWin owner("dialog", "owner", nullptr, 0, 0, 300, 200);
    cWin edit("edit", "", &owner, 0, 0, 200, 100);
    // Takes textState from its initial 1 to 0, so that the writes below are what makes it 2.
    edit.getText();
    edit.setLine(0, 0, "a");
    edit.setLine(2, 0, "b");
    EXPECT_EQ(edit.textState, 2);
    owner.show(1);
    EXPECT_EQ(edit.textState, 0);
    char text[32];
    GetWindowTextA(edit.hwnd, text, sizeof text);
    EXPECT_STREQ(text, "a\r\n\r\nb");
}

TEST_F(CwinLinesTest, ComboboxRoundTrip) {
    cWin owner("dialog", "owner", nullptr, 0, 0, 300, 200);
    cWin combo("combobox", "", &owner, 0, 0, 200, 100);
    SendMessageA(combo.hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x"));
    SendMessageA(combo.hwnd, CB_INSERTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("a"));
    SendMessageA(combo.hwnd, CB_INSERTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("b"));
    std::string longItem(250, 'q');
    SendMessageA(combo.hwnd, CB_INSERTSTRING, WPARAM(-1),
                 reinterpret_cast<LPARAM>(longItem.c_str()));
    combo.getText();
    EXPECT_EQ(Lines(combo), (std::vector<std::string>{"x", "a", "b", std::string(199, 'q')}));

    // Writing at column 0 replaces the line, so nothing of the 199 letters stays behind the c.
    combo.setLine(3, 0, "c");
    combo.putText();
    char text[32];
    SendMessageA(combo.hwnd, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "x");
    // Still 3 items: putText replaces the list and does not add to it.
    ASSERT_EQ(SendMessageA(combo.hwnd, CB_GETCOUNT, 0, 0), 3);
    const char* items[] = {"a", "b", "c"};
    for (int i = 0; i < 3; ++i) {
        SendMessageA(combo.hwnd, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ(text, items[i]);
    }
}

TEST_F(CwinLinesTest, TextExchangeFailures) {
    cWin owner("dialog", "owner", nullptr, 0, 0, 300, 200);
    cWin button("button", "b", &owner, 0, 0, 20, 20);
    EXPECT_EXIT(button.putText(), ExitedWithCode(1), "^Quorvan: not edit or combobox control\n$");
    EXPECT_EXIT(button.getText(), ExitedWithCode(1), "^Quorvan: not edit or combobox control\n$");
    cWin edit("edit", "", &owner, 0, 0, 200, 100);
    edit.getText();
    std::string line(198, 'e'); // 200 with its line end
    for (int i = 0; i < 160; ++i)
        edit.setLine(i, 0, line.c_str());
    EXPECT_EQ(edit.putText(), 1); // exactly 32000
    // Even an empty line adds its line end, 2 characters, and so goes over the limit.
    edit.setLine(160, 0, "");
    EXPECT_EXIT(edit.putText(), ExitedWithCode(1), "^Quorvan: edit control > 32K\n$");
}

class CwinScrollTest : public CwinTest {
  protected:
    void SetUp() override {
        CwinTest::SetUp();
        w = new cWin("scroll", "lines", nullptr, 0, 0, 320, 200);
        for (int i = 0; i <= 50; ++i)
            w->setLine(i, 0, ("line " + std::to_string(i)).c_str());
    }
    void TearDown() override {
        delete w;
        CwinTest::TearDown();
    }
    cWin* w = nullptr;
};

TEST_F(CwinScrollTest, StepsStayWithinTheLinesAndColumns) {
    EXPECT_EQ(w->lastLine, 50);
    int minPos = -1, maxPos = -1;
    GetScrollRange(w->hwnd, SB_VERT, &minPos, &maxPos);
    EXPECT_EQ(maxPos, 51);
    w->vScroll = 45;
    // 45 + 10 would be 55, but the view stops at 51, one past the last line.
    w->scroll(10, 0);
    EXPECT_EQ(w->vScroll, 51);
    EXPECT_EQ(GetScrollPos(w->hwnd, SB_VERT), 51);
    w->scroll(1, 0);
    EXPECT_EQ(w->vScroll, 51); // dropped
    w->scroll(-1, 1);
    EXPECT_EQ(w->vScroll, 50);
    EXPECT_EQ(w->hScroll, 1);
    w->scroll(-100, -100);
    EXPECT_EQ(w->vScroll, 0);
    EXPECT_EQ(w->hScroll, 0);
    w->scroll(0, -1);
    EXPECT_EQ(w->hScroll, 0);
    w->scroll(0, 500);
    EXPECT_EQ(w->hScroll, w->maxWidth);
}

TEST_F(CwinScrollTest, PaintedRowsHaveAMarginAndAreBlankPastTheLastLine) {
    w->show(1);
    headless::pumpMessages();
    int row = w->lineHeight;
    EXPECT_EQ(PaintedAt(w->hwnd, 0, 0), " line 0");
    w->hScroll = 1;
    InvalidateRect(w->hwnd, nullptr, TRUE);
    headless::pumpMessages();
    EXPECT_EQ(PaintedAt(w->hwnd, 0, row), "line 1");

    w->lastLine = 1; // as a read-back that found fewer lines leaves it
    InvalidateRect(w->hwnd, nullptr, FALSE);
    headless::pumpMessages();
    EXPECT_EQ(PaintedAt(w->hwnd, 0, row), "line 1");
    EXPECT_EQ(PaintedAt(w->hwnd, 0, 2 * row), "");
}

} // namespace
