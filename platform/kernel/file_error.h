// Turning a Linux error number into the platform's published error code.
#pragma once

#include "platform/platform.h"

namespace platform {

DWORD errorFromErrno(int error);

// Sets the thread's last error from errno and returns FALSE, for the usual failure path.
BOOL failWithErrno();

} // namespace platform
