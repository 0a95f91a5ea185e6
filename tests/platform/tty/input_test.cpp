// The terminal's keys as the window system's virtual keys and characters.
#include "platform/drivers/tty/input.h"

#include "platform/platform.h"

#include <curses.h>
#include <gtest/gtest.h>

namespace platform::tty {
namespace {

using Kind = InputEvent::Kind;

// A code and Alt flag as input, then the event expected from them. key holds a virtual key, a
// character for Kind::Char, or 0 for Kind::Close.
struct KeyCase {
    int code;
    bool alt;
    Kind kind;
    int key;
    bool shift, control;
};

TEST(TtyKeys, TerminalCodesBecomeVirtualKeysAndCharacters) {
    // Letters give the upper-case key, and their case becomes the shift flag: 'a' is 'A' without
    // shift, 'Q' is 'Q' with it. Control codes are letters less 64, so 24 is 88 - 64, Ctrl+X; but
    // 9, 13 and 27 are keys of their own, and 3, Ctrl+C, asks to close, with no control flag.
    const KeyCase cases[] = {
        {KEY_F(10), false, Kind::Key, VK_F10, false, false},
        {'f', true, Kind::Key, 'F', false, false},
        {KEY_UP, false, Kind::Key, VK_UP, false, false},
        {KEY_NPAGE, false, Kind::Key, VK_NEXT, false, false},
        {KEY_PPAGE, false, Kind::Key, VK_PRIOR, false, false},
        {KEY_HOME, false, Kind::Key, VK_HOME, false, false},
        {KEY_END, false, Kind::Key, VK_END, false, false},
        {'\t', false, Kind::Key, VK_TAB, false, false},
        {KEY_BTAB, false, Kind::Key, VK_TAB, true, false},
        {'\r', false, Kind::Key, VK_RETURN, false, false},
        {27, false, Kind::Key, VK_ESCAPE, false, false},
        {' ', false, Kind::Key, VK_SPACE, false, false},
        {127, false, Kind::Key, VK_BACK, false, false},
        {KEY_BACKSPACE, false, Kind::Key, VK_BACK, false, false},
        {KEY_DC, false, Kind::Key, VK_DELETE, false, false},
        {'a', false, Kind::Key, 'A', false, false},
        {'Q', false, Kind::Key, 'Q', true, false},
        {'7', false, Kind::Key, '7', false, false},
        {'.', false, Kind::Char, '.', false, false},
        {24, false, Kind::Key, 'X', false, true},
        {3, false, Kind::Close, 0, false, false},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.code);
        const auto event = keyEvent(c.code, c.alt);
        // Must stop here on failure, as the lines below dereference the event.
        ASSERT_TRUE(event.has_value());
        EXPECT_EQ(event->kind, c.kind);
        EXPECT_EQ(event->key, c.key);
        EXPECT_EQ(event->shift, c.shift);
        EXPECT_EQ(event->control, c.control);
        EXPECT_EQ(event->alt, c.alt);
    }
    // The code for mouse input is no key, so it yields no event at all.
    EXPECT_FALSE(keyEvent(KEY_MOUSE, false).has_value());
}

} // namespace
} // namespace platform::tty
