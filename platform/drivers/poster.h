// Hands input events to the window system from a thread of its own, so that the driver's
// thread never waits for the window system's lock: the window system may hold that lock
// while it waits for the driver (stop, a fatal box).
#pragma once

#include "platform/driver.h"

#include <memory>

namespace platform::drivers {

class Poster {
  public:
    explicit Poster(EventSink& sink);
    ~Poster();
    Poster(const Poster&) = delete;
    Poster& operator=(const Poster&) = delete;

    void post(const InputEvent& event);
    // Drops what is still queued and lets the thread end; it may be inside the sink now,
    // waiting for a lock its caller holds, so it is not waited for.
    void stop();

  private:
    struct Queue;
    std::shared_ptr<Queue> queue_;
};

} // namespace platform::drivers
