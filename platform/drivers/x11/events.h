// The driver's thread that reads the X server's events: input for the layer (through a
// poster, so it never waits for the layer's lock), exposed parts shown again from the
// surfaces' off-screen copies, sizes the user gave a window.
#pragma once

#include "platform/drivers/poster.h"
#include "platform/drivers/x11/connection.h"

#include <memory>
#include <thread>

namespace platform::x11 {

class EventLoop {
  public:
    EventLoop() = default;
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // False when its wake-up pipe cannot be made.
    bool start(std::shared_ptr<Connection> connection, EventSink& sink);
    // Ends the thread and waits for it; safe to call more than once.
    void stop();

  private:
    void run();
    void handleLocked(XEvent& event);

    std::shared_ptr<Connection> connection_;
    std::unique_ptr<drivers::Poster> poster_;
    std::thread thread_;
    bool stopping_ = false; // guarded by the connection's mutex
};

} // namespace platform::x11
