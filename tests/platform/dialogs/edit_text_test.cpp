/*
 * Exercises the text, caret and selection logic of an edit field without any window. Most tests
 * fill an EditText through typed, move the caret or select, edit, and then compare the text and
 * the caret. Offsets count bytes, and a line end is stored as CR LF, so it takes two of them. The
 * editing calls return whether they changed anything.
 */
#include "platform/window/controls/edit_text.h"

#include <gtest/gtest.h>

using platform::controls::EditText;

namespace {

// Enters the text as keys would, one byte at a time, and leaves the caret at the end. A '\n' goes
// through newLine, which stores CR LF in a multi-line field.
EditText typed(const char* text, bool multiLine = false) {
    EditText edit(multiLine);
    for (const char* p = text; *p; ++p)
        if (*p == '\n')
            edit.newLine();
        else
            edit.typeChar(*p);
    return edit;
}

} // namespace

TEST(EditText, TypingInsertsAtTheCaretAndMovesIt) {
    EditText edit = typed("acd");
    // The caret goes from 3 to 1, so 'b' lands between 'a' and 'c' and leaves it at 2.
    edit.left(false);
    edit.left(false);
    EXPECT_TRUE(edit.typeChar('b'));
    EXPECT_EQ(edit.text(), "abcd");
    EXPECT_EQ(edit.caret(), 2u);
}

TEST(EditText, BackspaceAndDeleteAtTheEndsChangeNothing) {
    EditText edit = typed("ab");
    // The caret is at the end after typing, so there is nothing ahead to delete; after home there
    // is nothing behind it.
    EXPECT_FALSE(edit.deleteForward());
    edit.home(false);
    EXPECT_FALSE(edit.backspace());
    EXPECT_TRUE(edit.deleteForward());
    EXPECT_EQ(edit.text(), "b");
    edit.end(false);
    EXPECT_TRUE(edit.backspace());
    EXPECT_EQ(edit.text(), "");
}

TEST(EditText, LineEndsAreOneStepAndBackspaceJoinsLines) {
    EditText edit = typed("ab\ncd", true);
    EXPECT_EQ(edit.text(), "ab\r\ncd");
    // home goes to the start of the caret's own line, offset 4, not of the whole text. CR and LF
    // sit at 2 and 3, so one step left skips both, and Backspace at 4 removes both.
    edit.home(false);
    EXPECT_EQ(edit.caret(), 4u);
    edit.left(false);
    EXPECT_EQ(edit.caret(), 2u) << "the caret never stands between CR and LF";
    edit.right(false);
    EXPECT_EQ(edit.caret(), 4u);
    EXPECT_TRUE(edit.backspace());
    EXPECT_EQ(edit.text(), "abcd");
}

TEST(EditText, LinesAreNumberedByTheirCrLfEnds) {
    EditText edit = typed("abcdef\nxy\n\nlonger", true);
    ASSERT_EQ(edit.lineCount(), 4);
    EXPECT_EQ(edit.line(1), "xy");
    EXPECT_EQ(edit.line(2), "");
    EXPECT_EQ(edit.lineStart(3), 14u);
    EXPECT_EQ(edit.lineOf(edit.text().size()), 3);
    EXPECT_EQ(edit.lineOf(6), 0) << "the end of a line belongs to it";
    EXPECT_EQ(edit.lineOf(8), 1);
    edit.moveTo(2, false);
    edit.end(true);
    EXPECT_EQ(edit.selectionEnd(), 6u);
}

TEST(EditText, TypingReplacesTheSelection) {
    EditText edit = typed("2.0");
    // An end of -1 selects up to the end of the text.
    edit.select(0, -1);
    EXPECT_EQ(edit.selectionStart(), 0u);
    EXPECT_EQ(edit.selectionEnd(), 3u);
    // The first digit replaces the whole selection and clears it, so the second is simply inserted
    // after it.
    edit.typeChar('2');
    edit.typeChar('0');
    EXPECT_EQ(edit.text(), "20");
    edit.home(true);
    EXPECT_TRUE(edit.hasSelection());
    // The caret stands at 0 after home, where Backspace alone would do nothing; here it removes
    // the selection.
    EXPECT_TRUE(edit.backspace());
    EXPECT_EQ(edit.text(), "");
}

TEST(EditText, ArrowWithoutShiftCollapsesTheSelectionToItsSide) {
    EditText edit = typed("hello");
    edit.select(1, 4);
    // The caret lands on the selection's edge, 1, and does not take a further step to 0; to the
    // right it stops at 4 likewise.
    edit.left(false);
    EXPECT_EQ(edit.caret(), 1u);
    EXPECT_FALSE(edit.hasSelection());
    edit.select(1, 4);
    edit.right(false);
    EXPECT_EQ(edit.caret(), 4u);
}

TEST(EditText, ASingleLineFieldKeepsOnlyTheFirstLine) {
    EditText edit(false);
    edit.setText("one\r\ntwo");
    EXPECT_EQ(edit.text(), "one");
    EXPECT_FALSE(edit.newLine());
    edit.select(0, -1);
    // A bare LF ends the first line just as CR LF does.
    edit.replaceSelection("a\nb");
    EXPECT_EQ(edit.text(), "a");
}

// UTF-8 typed byte by byte, then keys: each key moves over or removes one whole character,
// a malformed byte (the kernel cuts names inside characters) being one of its own.
TEST(EditText, KeysMoveAndRemoveWholeUtf8Characters) {
    struct Case {
        const char* typed;
        const char* keys; // b Backspace, d Delete, l Left, r Right, h Home, L Shift+Left
        const char* text;
        size_t caret;
    } cases[] = {
        {"a\u017c", "b", "a", 1},
        {"a\u017c", "lb", "\u017c", 0},
        {"\u017c\u00f3\u0142\u0107", "lld", "\u017c\u00f3\u0107", 4},
        {"x\u20ac\U0001F600y", "llb", "x\U0001F600y", 1},
        {"x\u20ac\U0001F600y", "hrd", "x\U0001F600y", 1},
        {"ab\u00df", "LLb", "a", 1},
        {"a\xC5", "b", "a", 1},
        {"\xE2\x82z", "lb", "\xE2z", 1},
        {"\xF0\x9F\x98\x80\x80", "lb", "\x80", 0},
    };
    // In the third case the 8 bytes are four letters of two, so two steps left lead from 8 to 4
    // and Delete takes bytes 4 and 5. In the last case the stray final byte is a step of its own,
    // from 5 to 4, and Backspace then removes the whole four-byte character before it.
    for (const Case& c : cases) {
        EditText edit = typed(c.typed);
        for (const char* key = c.keys; *key; ++key)
            switch (*key) {
            case 'b':
                edit.backspace();
                break;
            case 'd':
                edit.deleteForward();
                break;
            case 'l':
                edit.left(false);
                break;
            case 'r':
                edit.right(false);
                break;
            case 'h':
                edit.home(false);
                break;
            case 'L':
                edit.left(true);
                break;
            }
        EXPECT_EQ(edit.text(), c.text) << c.typed << " " << c.keys;
        EXPECT_EQ(edit.caret(), c.caret) << c.typed << " " << c.keys;
    }
}
