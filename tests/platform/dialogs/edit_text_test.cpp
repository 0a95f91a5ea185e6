#include "platform/window/controls/edit_text.h"

#include <gtest/gtest.h>

using platform::controls::EditText;

namespace {

EditText typed(const char* text, bool multiLine = false)
{
    EditText edit(multiLine);
    for (const char* p = text; *p; ++p)
        if (*p == '\n')
            edit.newLine();
        else
            edit.typeChar(*p);
    return edit;
}

} // namespace

TEST(EditText, TypingInsertsAtTheCaretAndMovesIt)
{
    EditText edit = typed("acd");
    edit.left(false);
    edit.left(false);
    EXPECT_TRUE(edit.typeChar('b'));
    EXPECT_EQ(edit.text(), "abcd");
    EXPECT_EQ(edit.caret(), 2u);
}

TEST(EditText, BackspaceAndDeleteAtTheEndsChangeNothing)
{
    EditText edit = typed("ab");
    EXPECT_FALSE(edit.deleteForward());
    edit.home(false);
    EXPECT_FALSE(edit.backspace());
    EXPECT_TRUE(edit.deleteForward());
    EXPECT_EQ(edit.text(), "b");
    edit.end(false);
    EXPECT_TRUE(edit.backspace());
    EXPECT_EQ(edit.text(), "");
}

TEST(EditText, LineEndsAreOneStepAndBackspaceJoinsLines)
{
    EditText edit = typed("ab\ncd", true);
    EXPECT_EQ(edit.text(), "ab\r\ncd");
    edit.home(false);
    EXPECT_EQ(edit.caret(), 4u);
    edit.left(false);
    EXPECT_EQ(edit.caret(), 2u) << "the caret never stands between CR and LF";
    edit.right(false);
    EXPECT_EQ(edit.caret(), 4u);
    EXPECT_TRUE(edit.backspace());
    EXPECT_EQ(edit.text(), "abcd");
}

TEST(EditText, UpAndDownKeepTheColumnWithinShorterLines)
{
    EditText edit = typed("abcdef\nxy\nlonger", true);
    ASSERT_EQ(edit.lineCount(), 3);
    edit.up(false);
    EXPECT_EQ(edit.lineOf(edit.caret()), 1);
    EXPECT_EQ(edit.caret(), edit.lineStart(1) + 2) << "cut to the end of the short line";
    edit.up(false);
    EXPECT_EQ(edit.caret(), 2u);
    edit.up(false);
    EXPECT_EQ(edit.caret(), 0u) << "up on the first line goes to its start";
    edit.down(false);
    edit.down(false);
    edit.down(false);
    EXPECT_EQ(edit.caret(), edit.text().size()) << "down on the last line goes to its end";
    EXPECT_EQ(edit.line(2), "longer");
}

TEST(EditText, TypingReplacesTheSelection)
{
    EditText edit = typed("2.0");
    edit.select(0, -1);
    EXPECT_EQ(edit.selectionStart(), 0u);
    EXPECT_EQ(edit.selectionEnd(), 3u);
    edit.typeChar('2');
    edit.typeChar('0');
    EXPECT_EQ(edit.text(), "20");
    edit.home(true);
    EXPECT_TRUE(edit.hasSelection());
    EXPECT_TRUE(edit.backspace());
    EXPECT_EQ(edit.text(), "");
}

TEST(EditText, ArrowWithoutShiftCollapsesTheSelectionToItsSide)
{
    EditText edit = typed("hello");
    edit.select(1, 4);
    edit.left(false);
    EXPECT_EQ(edit.caret(), 1u);
    EXPECT_FALSE(edit.hasSelection());
    edit.select(1, 4);
    edit.right(false);
    EXPECT_EQ(edit.caret(), 4u);
}

TEST(EditText, ASingleLineFieldKeepsOnlyTheFirstLine)
{
    EditText edit(false);
    edit.setText("one\r\ntwo");
    EXPECT_EQ(edit.text(), "one");
    EXPECT_FALSE(edit.newLine());
    edit.select(0, -1);
    edit.replaceSelection("a\nb");
    EXPECT_EQ(edit.text(), "a");
}
