// What names the program's windows to a desktop: their class, by which desktops find the
// program's entry, and its icon, which they show in a frame or a task list.
#pragma once

#include "platform/drivers/x11/connection.h"

namespace platform::x11 {

// Sets the window's class, and its icon where the build rendered it; with the mutex held.
void setIdentityLocked(Connection& connection, ::Window window);

} // namespace platform::x11
