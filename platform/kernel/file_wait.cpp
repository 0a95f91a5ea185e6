/*
 * Waits in poll for one descriptor, starting again after a signal with only the time that is left.
 */
#include "platform/kernel/file_wait.h"

#include <cerrno>
#include <chrono>
#include <poll.h>

namespace platform {

WaitResult waitReadable(int fd, DWORD milliseconds) {
    using Clock = std::chrono::steady_clock;
    // Fixed once, before the loop: if a signal arrives 400 ms into a 1000 ms wait, the next poll
    // gets about 600.
    auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        int waitMs = -1;
        if (milliseconds != INFINITE) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            // Clamped at 0 because poll takes a negative timeout as no limit.
            waitMs = left.count() > 0 ? static_cast<int>(left.count()) : 0;
        }
        pollfd ready{fd, POLLIN, 0};
        int result = poll(&ready, 1, waitMs);
        // POLLHUP and POLLERR also count, so the read that follows may meet end of file or an
        // error.
        if (result > 0) return WaitResult::Ready;
        if (result == 0) return WaitResult::TimedOut;
        if (errno != EINTR) return WaitResult::Failed;
    }
}

} // namespace platform
