// The desktop driver: one X window for each surface, drawn off screen and shown on flush,
// faces resolved by fontconfig and drawn antialiased with Xft, input from the X server.
#pragma once

#include "platform/driver.h"

#include <memory>

namespace platform {

// A driver that runs where the X display DISPLAY names can be opened.
std::unique_ptr<Driver> createX11Driver();

} // namespace platform
