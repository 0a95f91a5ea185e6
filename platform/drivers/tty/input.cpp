/*
 * Translates what ncurses read for one key into at most one input event. keyEvent passes codes
 * from KEY_MIN up to keypadKey and sorts the plain bytes itself. Both build their key events
 * through key, and a code that neither knows gives no event.
 */
#include "platform/drivers/tty/input.h"

#include "platform/platform.h"

#include <curses.h>

namespace platform::tty {

namespace {

InputEvent key(int virtualKey, bool shift = false, bool control = false) {
    InputEvent event;
    event.kind = InputEvent::Kind::Key;
    event.key = virtualKey;
    event.shift = shift;
    event.control = control;
    return event;
}

std::optional<InputEvent> keypadKey(int code) {
    switch (code) {
    case KEY_UP:
        return key(VK_UP);
    case KEY_DOWN:
        return key(VK_DOWN);
    case KEY_LEFT:
        return key(VK_LEFT);
    case KEY_RIGHT:
        return key(VK_RIGHT);
    // xterm's Shift+Up and Shift+Down arrive as ncurses' scroll codes, KEY_SR and KEY_SF.
    case KEY_SR:
        return key(VK_UP, true);
    case KEY_SF:
        return key(VK_DOWN, true);
    case KEY_SLEFT:
        return key(VK_LEFT, true);
    case KEY_SRIGHT:
        return key(VK_RIGHT, true);
    case KEY_PPAGE:
        return key(VK_PRIOR);
    case KEY_NPAGE:
        return key(VK_NEXT);
    case KEY_HOME:
    case KEY_FIND:
        return key(VK_HOME);
    case KEY_END:
    case KEY_SELECT:
        return key(VK_END);
    case KEY_SHOME:
        return key(VK_HOME, true);
    case KEY_SEND:
        return key(VK_END, true);
    case KEY_IC:
        return key(VK_INSERT);
    case KEY_DC:
        return key(VK_DELETE);
    case KEY_BACKSPACE:
        return key(VK_BACK);
    case KEY_ENTER:
        return key(VK_RETURN);
    case KEY_BTAB:
        return key(VK_TAB, true);
    default:
        break;
    }
    // xterm's F13..F24 are Shift+F1..F12.
    if (code >= KEY_F(1) && code <= KEY_F(12)) return key(VK_F1 + code - KEY_F(1));
    // KEY_F(15), for example, becomes Shift+F3: VK_F1 + 2.
    if (code >= KEY_F(13) && code <= KEY_F(24)) return key(VK_F1 + code - KEY_F(13), true);
    return std::nullopt;
}

} // namespace

std::optional<InputEvent> keyEvent(int code, bool alt) {
    std::optional<InputEvent> event;
    // The order of the tests matters: Ctrl-C (3), Backspace (8), Tab (9) and Enter (10 or 13) lie
    // within 1 to 26 and must be picked out before that range becomes Ctrl with a letter, as 19
    // becomes Ctrl+S. A letter goes out as its capital's code with Shift telling the case, so 'a'
    // is 'A' without Shift.
    if (code >= KEY_MIN)
        event = keypadKey(code);
    else if (code == 3)
        event = InputEvent{.kind = InputEvent::Kind::Close};
    else if (code == '\r' || code == '\n')
        event = key(VK_RETURN);
    else if (code == '\t')
        event = key(VK_TAB);
    else if (code == 27)
        event = key(VK_ESCAPE);
    else if (code == 127 || code == 8)
        event = key(VK_BACK);
    else if (code == ' ')
        event = key(VK_SPACE);
    else if (code >= 1 && code <= 26)
        event = key('A' + code - 1, false, true);
    else if (code >= 'a' && code <= 'z')
        event = key(code - 'a' + 'A');
    else if (code >= 'A' && code <= 'Z')
        event = key(code, true);
    else if (code >= '0' && code <= '9')
        event = key(code);
    else if ((code > ' ' && code < 127) || (code >= 128 && code <= 255))
        event = InputEvent{.kind = InputEvent::Kind::Char, .key = code};
    if (event && alt) event->alt = true;
    return event;
}

} // namespace platform::tty
