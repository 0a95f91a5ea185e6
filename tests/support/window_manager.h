// A window manager on a test's X server (openbox), so that the program's windows are framed,
// placed and focused as on a desktop: started by the test, up once it has claimed the
// screen, stopped when the object goes.
#pragma once

#include <string>

namespace quorvan::test {

class WindowManager {
  public:
    // Whether openbox can be run here; tests skip with this reason when not.
    static bool available();

    explicit WindowManager(const std::string& display);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // It runs and manages the screen: the root window's _NET_SUPPORTING_WM_CHECK names a
    // window that names itself, and a window mapped since has been framed.
    bool running() const { return running_; }

  private:
    int pid_ = -1;
    bool running_ = false;
};

} // namespace quorvan::test
