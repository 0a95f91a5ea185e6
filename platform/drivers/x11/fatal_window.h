// The window a fatal end shows: its text and an OK button, above the program's windows,
// until the user presses Enter, Space or Escape, clicks OK or closes it.
#pragma once

#include <string_view>

namespace platform::x11 {

// On a connection of its own, so that it works whatever the driver's thread is doing.
void showFatalWindow(std::string_view text);

} // namespace platform::x11
