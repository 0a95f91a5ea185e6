/*
 * Puts one byte into a pipe so that a thread polling the read end wakes up, then empties it again,
 * folding repeated bytes into one.
 */
#include "platform/drivers/wake_pipe.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform::drivers {

WakePipe::~WakePipe() {
    if (read_ < 0) return;
    close(read_);
    close(write_);
}

bool WakePipe::open() {
    if (read_ >= 0) return true;
    int fds[2];
    // Non-blocking at both ends: wake() cannot stall on a full pipe, and drain() stops once
    // nothing is left.
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    read_ = fds[0];
    write_ = fds[1];
    return true;
}

void WakePipe::wake(char byte) const {
    if (write_ < 0) return;
    [[maybe_unused]] const ssize_t n = write(write_, &byte, 1);
}

std::string WakePipe::drain() const {
    std::string seen;
    char bytes[64];
    ssize_t n;
    while ((n = read(read_, bytes, sizeof bytes)) > 0)
        for (ssize_t i = 0; i < n; ++i)
            if (seen.find(bytes[i]) == std::string::npos) seen += bytes[i];
    return seen;
}

} // namespace platform::drivers
