// The program's icon on its windows, for desktops that show one in a frame or a task list.
#pragma once

#include "platform/drivers/x11/connection.h"

namespace platform::x11 {

// Sets the window's icon property, where the build rendered the icon; with the mutex held.
void setIconLocked(Connection& connection, ::Window window);

} // namespace platform::x11
