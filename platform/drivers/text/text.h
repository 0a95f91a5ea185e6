// The text display driver: frames of plain text on standard output (QUORVAN_FRAMES=N
// closes the main window after N frames).
#pragma once

#include "platform/driver.h"

namespace platform {
std::unique_ptr<Driver> createTextDriver();
}
