// Waiting for a descriptor to become readable, with the platform's millisecond limits.
#pragma once

#include "platform/platform.h"

namespace platform {

enum class WaitResult { Ready, TimedOut, Failed };

// Waits up to milliseconds (INFINITE: without limit), across signals that interrupt it.
// Failed leaves errno set.
WaitResult waitReadable(int fd, DWORD milliseconds);

} // namespace platform
