// The display drivers this build has, in preference order: a program's entry hands them to
// the window system (useDrivers).
#pragma once

#include "platform/driver.h"

#include <vector>

namespace platform {

const std::vector<DriverEntry>& buildDrivers();

} // namespace platform
