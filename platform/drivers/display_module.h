// Displays built as modules of their own (the terminal's and the desktop's), loaded when one is
// chosen: a program on another display maps none of their libraries, which took 1.5 MB of
// memory in every run.
#pragma once

#include "platform/driver.h"

#include <memory>

// What a display module offers: it makes the module's driver, which the caller owns.
extern "C" platform::Driver* quorvanCreateDisplayDriver();

namespace platform {

// The driver of the module quorvan-NAME.so in lib/quorvan beside the program's folder (as
// installed, and as built), else in the build's own. A module that cannot be loaded gives a
// driver that does not start and says why.
std::unique_ptr<Driver> loadDisplayModule(const char* name);

} // namespace platform
