// Keys as the X server reports them, turned into the layer's input: keysyms to virtual keys
// (letters and digits by their upper-case codes, editing and function keys, the modifiers),
// other printable characters as characters.
#pragma once

#include "platform/driver.h"

#include <X11/X.h>

#include <optional>
#include <string_view>

namespace platform::x11 {

// The event of a key pressed (down) or released: its keysym, the modifier state the server
// gave with it, and the UTF-8 text it types. None for a key the layer has no use for, for
// the release of a key that types a character, and for a key that types more than one.
std::optional<InputEvent> keyEvent(KeySym sym, unsigned int state, std::string_view text,
                                   bool down);

} // namespace platform::x11
