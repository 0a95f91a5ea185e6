// The interactive terminal driver: every surface drawn in character cells with ncurses,
// keyboard and mouse input from the terminal.
#pragma once

#include "platform/driver.h"

#include <memory>

namespace platform {

// A driver that runs when standard input and output are a terminal ncurses knows.
std::unique_ptr<Driver> createTtyDriver();

} // namespace platform
