// Colours as the terminal shows them: the sixteen standard terminal colours, of which
// white paper and black ink are the terminal's own default background and foreground, so
// that the main window's text keeps the user's colour theme.
#pragma once

#include "platform/driver.h"

#include <cstdint>

namespace platform::tty {

constexpr uint8_t kBlack = 0, kWhite = 15;

// The nearest of the sixteen standard colours (0 black .. 7 light grey, 8 dark grey ..
// 15 white).
uint8_t nearestColor(Color color);

} // namespace platform::tty
