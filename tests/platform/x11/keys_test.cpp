// Keys as the X server reports them, as the window system's virtual keys and characters.
// GoogleTest comes before Xlib, which defines None as a macro.
#include <gtest/gtest.h>

#include "platform/drivers/x11/keys.h"
#include "platform/platform.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace platform::x11 {
namespace {

using Kind = InputEvent::Kind;

// One key press: sym, state and text are what the server reports, the rest is the event expected
// from keyEvent(). A key with a virtual key code becomes Kind::Key, whatever text came with it;
// Ctrl+C carries "\x03" but is still 'C'. Other keys become Kind::Char with the code point of
// their text.
struct KeyCase {
    KeySym sym;
    // The modifiers held before this key. The press of a modifier itself therefore comes with 0,
    // yet its event must already show it as held, as the Shift and Alt rows expect.
    unsigned int state;
    const char* text;
    Kind kind;
    int key;
    bool shift, control, alt;
};

TEST(X11Keys, KeysymsBecomeVirtualKeysAndCharacters) {
    const KeyCase cases[] = {
        {XK_a, 0, "a", Kind::Key, 'A', false, false, false},
        {XK_Q, ShiftMask, "Q", Kind::Key, 'Q', true, false, false},
        {XK_f, Mod1Mask, "f", Kind::Key, 'F', false, false, true}, // Alt+F opens the File menu
        {XK_c, ControlMask, "\x03", Kind::Key, 'C', false, true, false},
        {XK_5, 0, "5", Kind::Key, '5', false, false, false},
        {XK_KP_7, 0, "7", Kind::Key, '7', false, false, false},
        {XK_F10, 0, "", Kind::Key, VK_F10, false, false, false},
        {XK_Return, 0, "\r", Kind::Key, VK_RETURN, false, false, false},
        {XK_KP_Enter, 0, "\r", Kind::Key, VK_RETURN, false, false, false},
        {XK_ISO_Left_Tab, ShiftMask, "", Kind::Key, VK_TAB, true, false, false},
        {XK_Escape, 0, "\x1b", Kind::Key, VK_ESCAPE, false, false, false},
        {XK_BackSpace, 0, "\b", Kind::Key, VK_BACK, false, false, false},
        {XK_Next, 0, "", Kind::Key, VK_NEXT, false, false, false},
        {XK_KP_Up, 0, "", Kind::Key, VK_UP, false, false, false},
        {XK_space, 0, " ", Kind::Key, VK_SPACE, false, false, false},
        {XK_Shift_L, 0, "", Kind::Key, VK_SHIFT, true, false, false},
        {XK_Alt_L, 0, "", Kind::Key, VK_MENU, false, false, true},
        {XK_period, 0, ".", Kind::Char, '.', false, false, false},
        {XK_exclam, ShiftMask, "!", Kind::Char, '!', true, false, false},
        {XK_eacute, 0, "\xc3\xa9", Kind::Char, 0xE9, false, false, false},
        {XK_zabovedot, 0, "\xc5\xbc", Kind::Char, 0x17C, false, false, false},
    };
    for (const KeyCase& c : cases) {
        // Names the keysym in a failure, since the rows share the same checks.
        SCOPED_TRACE(XKeysymToString(c.sym));
        const auto event = keyEvent(c.sym, c.state, c.text, true);
        ASSERT_TRUE(event.has_value());
        EXPECT_EQ(event->kind, c.kind);
        EXPECT_EQ(event->key, c.key);
        EXPECT_TRUE(event->down);
        EXPECT_EQ(event->shift, c.shift);
        EXPECT_EQ(event->control, c.control);
        EXPECT_EQ(event->alt, c.alt);
        // Characters are Unicode: the window system hands on their UTF-8 bytes.
        EXPECT_EQ(event->unicode, c.kind == Kind::Char);
    }
}

TEST(X11Keys, ReleasesAreKeysOnlyAndUnknownKeysNothing) {
    // The release of a virtual key gives the same key with down false.
    const auto up = keyEvent(XK_a, 0, "a", false);
    ASSERT_TRUE(up.has_value());
    EXPECT_EQ(up->key, 'A');
    EXPECT_FALSE(up->down);
    // A modifier released is no longer held, whatever the state before it says.
    const auto shiftUp = keyEvent(XK_Shift_L, ShiftMask, "", false);
    ASSERT_TRUE(shiftUp.has_value());
    EXPECT_FALSE(shiftUp->shift);
    // A character is complete when pressed, so its release gives no event.
    EXPECT_FALSE(keyEvent(XK_period, 0, ".", false).has_value());
    // Caps Lock has neither text nor a virtual key here, so there is nothing to send.
    EXPECT_FALSE(keyEvent(XK_Caps_Lock, 0, "", true).has_value());
    // An event holds one character. It is characters that count, not bytes: the two bytes
    // "\xc3\xa9" above are one, 0xE9, while "ab" is two.
    EXPECT_FALSE(keyEvent(XK_Multi_key, 0, "ab", true).has_value()) << "two characters";
}

} // namespace
} // namespace platform::x11
