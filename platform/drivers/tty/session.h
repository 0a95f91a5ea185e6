// The driver's own thread: it alone calls ncurses. It opens the terminal, reads keys and
// the mouse, follows SIGWINCH, stops on Ctrl-Z and SIGTSTP, shows the scene when the window
// system flushes, rings the bell and shows the fatal box; the other threads only leave it
// requests.
#pragma once

#include "platform/drivers/poster.h"
#include "platform/drivers/wake_pipe.h"
#include "platform/drivers/tty/scene.h"

#include <atomic>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace platform::tty {

class Session {
  public:
    explicit Session(std::shared_ptr<Scene> scene);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Opens the terminal on the session's thread; false when it cannot.
    bool start(EventSink& sink);
    // Closes the terminal and ends the thread; safe to call again.
    void stop();
    void flush();
    void beep();
    // Shows text in a box until a key is pressed.
    void showFatal(std::string_view text);

  private:
    void run(std::promise<bool>& opened);
    void wake();
    void takeResize();
    void showTitle();
    void readInput();
    void readMouse();
    void readSgrMouse();
    void waitForKey();

    std::shared_ptr<Scene> scene_;
    std::unique_ptr<drivers::Poster> poster_;
    std::thread thread_;
    std::atomic<std::thread::id> driverThread_;
    std::atomic<bool> running_{false}; // started and not yet stopped
    drivers::WakePipe wakePipe_;

    std::mutex mutex_; // the requests below
    std::condition_variable answered_;
    bool stopping_ = false, flushWanted_ = false, beepWanted_ = false;
    bool fatalWanted_ = false, fatalShown_ = false;
    std::string fatalText_;
    bool inputClosed_ = false;   // driver thread only
    bool suspendWanted_ = false; // driver thread only: Ctrl-Z was typed
};

} // namespace platform::tty
