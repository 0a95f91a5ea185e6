// The terminal's keys as the layer's input: ncurses' key codes to virtual keys and
// characters.
#pragma once

#include "platform/driver.h"

#include <optional>

namespace platform::tty {

// The event of one key ncurses read (a character, or a KEY_ code from its keypad decoding);
// alt when an Escape came just before it (the terminal's Alt prefix). None for keys the
// layer has no use for.
//
// Letters, digits, Space, Enter, Tab, Escape and Backspace come as key events, from which
// TranslateMessage makes their characters; every other printable character (punctuation)
// comes as a character event, since it has no virtual key of its own; so does each byte of
// a character past ASCII, which the terminal sends as UTF-8 in the user's locale. Ctrl-C, which raw
// mode delivers as a key instead of SIGINT, comes as Close: the same normal shutdown that
// SIGINT gives on every driver.
std::optional<InputEvent> keyEvent(int code, bool alt);

} // namespace platform::tty
