/*
 * Turns one key press or release into an input event, or into none. The keysym is first looked up
 * among the virtual keys; only when it is not one of them does the text it types count, as a
 * single character. So a letter key gives a key event with its upper-case code, while a key such
 * as "é" or "!" gives a character event.
 */
#include "platform/drivers/x11/keys.h"

#include "platform/common/utf8.h"
#include "platform/platform.h"

#include <X11/keysym.h>

namespace platform::x11 {

namespace {

// Zero means that there is no virtual key. The ranges rely on consecutive keysyms, so XK_c gives
// 'A' + 2 = 'C'; keypad digits give the same codes as the main row.
int virtualKey(KeySym sym) {
    if (sym >= XK_a && sym <= XK_z) return static_cast<int>('A' + (sym - XK_a));
    if (sym >= XK_A && sym <= XK_Z) return static_cast<int>('A' + (sym - XK_A));
    if (sym >= XK_0 && sym <= XK_9) return static_cast<int>('0' + (sym - XK_0));
    if (sym >= XK_KP_0 && sym <= XK_KP_9) return static_cast<int>('0' + (sym - XK_KP_0));
    if (sym >= XK_F1 && sym <= XK_F12) return static_cast<int>(VK_F1 + (sym - XK_F1));
    switch (sym) {
    case XK_space:
        return VK_SPACE;
    case XK_Return:
    case XK_KP_Enter:
        return VK_RETURN;
    case XK_Tab:
    case XK_ISO_Left_Tab: // Shift+Tab on most layouts
        return VK_TAB;
    case XK_Escape:
        return VK_ESCAPE;
    case XK_BackSpace:
        return VK_BACK;
    case XK_Delete:
    case XK_KP_Delete:
        return VK_DELETE;
    case XK_Insert:
    case XK_KP_Insert:
        return VK_INSERT;
    case XK_Home:
    case XK_KP_Home:
        return VK_HOME;
    case XK_End:
    case XK_KP_End:
        return VK_END;
    case XK_Prior:
    case XK_KP_Prior:
        return VK_PRIOR;
    case XK_Next:
    case XK_KP_Next:
        return VK_NEXT;
    case XK_Left:
    case XK_KP_Left:
        return VK_LEFT;
    case XK_Right:
    case XK_KP_Right:
        return VK_RIGHT;
    case XK_Up:
    case XK_KP_Up:
        return VK_UP;
    case XK_Down:
    case XK_KP_Down:
        return VK_DOWN;
    case XK_Shift_L:
    case XK_Shift_R:
        return VK_SHIFT;
    case XK_Control_L:
    case XK_Control_R:
        return VK_CONTROL;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
        return VK_MENU;
    }
    return 0;
}

} // namespace

std::optional<InputEvent> keyEvent(KeySym sym, unsigned int state, std::string_view text,
                                   bool down) {
    InputEvent event;
    event.down = down;
    // XK_ISO_Left_Tab becomes a plain VK_TAB, so the shift has to be carried by the flag.
    event.shift = (state & ShiftMask) != 0 || sym == XK_ISO_Left_Tab;
    event.control = (state & ControlMask) != 0;
    event.alt = (state & Mod1Mask) != 0;
    if (const int key = virtualKey(sym)) {
        event.kind = InputEvent::Kind::Key;
        event.key = key;
        // The state is the one before this key: a modifier's own press and release say
        // whether it is now held.
        if (key == VK_SHIFT) event.shift = down;
        if (key == VK_CONTROL) event.control = down;
        if (key == VK_MENU) event.alt = down;
        return event;
    }
    if (!down || text.empty()) return std::nullopt;
    const utf8::Character typed = utf8::decode(text, 0);
    // Drops control characters, such as the 0x1B that Ctrl+[ types, and text longer than its first
    // character.
    if (typed.code < 0x20 || typed.code == 0x7F || typed.length != text.size()) return std::nullopt;
    event.kind = InputEvent::Kind::Char;
    event.key = static_cast<int>(typed.code);
    event.unicode = true;
    return event;
}

} // namespace platform::x11
