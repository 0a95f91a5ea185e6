// The mouse's SGR reports (xterm's mode 1006): "ESC [ < button ; column ; row" and 'M' for a
// press or a move, 'm' for a release. Unlike the old X10 form, whose coordinates are single
// bytes, they reach every cell of a wide terminal.
#pragma once

#include "platform/driver.h"

#include <optional>
#include <string_view>

namespace platform::tty {

// The key code ncurses is told to give for a report's opening "ESC [ <": above every code of
// its own (KEY_MAX is 0777).
constexpr int kSgrMouseKey = 01000;

// What one report stands for: the event, its pixel still to be set (the wheel's y is its
// direction), and the cell the report names, counted from 0.
struct SgrMouse {
    InputEvent event;
    int column = 0, row = 0;
};

// The report after its opening, from the button's number through the final 'M' or 'm'; none
// when it is not a whole report or names a button the layer has no use for (a sideways wheel,
// the buttons past the wheel's).
std::optional<SgrMouse> parseSgrMouse(std::string_view report);

} // namespace platform::tty
