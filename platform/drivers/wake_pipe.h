// The pipe a driver's thread polls beside its display, so that other threads (and signal
// handlers) can wake it: for a flush, a stop, a signal.
#pragma once

#include <string>

namespace platform::drivers {

class WakePipe {
  public:
    WakePipe() = default;
    ~WakePipe();
    WakePipe(const WakePipe&) = delete;
    WakePipe& operator=(const WakePipe&) = delete;

    // Makes the pipe, once; it then lives as long as this object, so that a late wake from
    // another thread writes to it harmlessly. False when it cannot be made.
    bool open();
    int readEnd() const { return read_; }
    int writeEnd() const { return write_; }
    // Async-signal-safe; nothing happens before open().
    void wake(char byte = 'W') const;
    // Reads every byte waiting; each byte that came, once, in the order first seen.
    std::string drain() const;

  private:
    int read_ = -1, write_ = -1;
};

} // namespace platform::drivers
