// An X server of a test's own: Xvfb on a display number it picks itself (-displayfd), so
// that tests running at once never share one; stopped when the object goes.
#pragma once

#include <string>

namespace quorvan::test {

class XvfbServer {
  public:
    // Whether Xvfb can be run here; tests skip with this reason when not.
    static bool available();

    explicit XvfbServer(int width = 1024, int height = 768);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool started() const { return !name_.empty(); }
    // The display's name, ":N".
    const std::string& name() const { return name_; }

  private:
    int pid_ = -1;
    std::string name_;
};

} // namespace quorvan::test
