// A test's own connection to an X server: it finds the program's windows by their titles,
// reads their properties and pixels, draws a text as the program should have drawn it, and
// sends real input through the XTest extension. Every wait polls with a deadline.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct _XDisplay; // Xlib's Display, kept out of the tests that include this

namespace quorvan::test {

using Deadline = std::chrono::milliseconds;
constexpr Deadline kXPatience{30000};

// Polls until holds() is true; false at the deadline.
bool waitUntil(const std::function<bool()>& holds, Deadline deadline = kXPatience);

// Pixels as 0xRRGGBB, row by row.
struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
    bool operator==(const Image&) const = default;
};

// Whether picture shows part at (x, y), channel by channel within tolerance.
bool showsAt(const Image& picture, int x, int y, const Image& part, int tolerance = 24);

// A face as the program asks for one: family, character height in pixels, weight.
struct Face {
    std::string family;
    int pixels = 0;
    int weight = 400;
};

class XClient {
  public:
    explicit XClient(const std::string& display);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool connected() const { return display_ != nullptr; }

    // A mapped top-level window with this title, also inside a window manager's frame; 0 at
    // the deadline.
    unsigned long waitForWindow(const std::string& title, Deadline deadline = kXPatience);
    bool mapped(unsigned long window);
    // The title as window managers show it: _NET_WM_NAME (UTF-8), else WM_NAME.
    std::string title(unsigned long window);
    unsigned long transientFor(unsigned long window);
    // The name of the window's first _NET_WM_WINDOW_TYPE.
    std::string windowType(unsigned long window);
    // The names of the atoms a property of the window lists (_NET_WM_STATE, ...), and the
    // values of a property of 32-bit items (_MOTIF_WM_HINTS, _NET_WM_ICON).
    std::vector<std::string> atoms(unsigned long window, const std::string& property);
    std::vector<long> values(unsigned long window, const std::string& property);
    // Where the window is on the screen, and its size.
    struct Geometry {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Geometry geometry(unsigned long window);
    // The window that has the input focus.
    unsigned long focus();
    // Gives the input focus to the window, as a window manager does when it is clicked.
    void setFocus(unsigned long window);

    Image capture(unsigned long window);
    void resize(unsigned long window, int width, int height);
    void move(unsigned long window, int x, int y);
    // Destroys a window of another client, as a fault of the server's would.
    void destroy(unsigned long window);
    // What the window manager sends when the window's close box is pressed.
    void pressCloseBox(unsigned long window);

    // Text (UTF-8) drawn black on white in face at its advance width and the face's cell
    // height; and the face's advance of a text.
    Image render(const std::string& text, const Face& face);
    int advance(const std::string& text, const Face& face);

    // Keys to the window (it gets the focus first): each a keysym name, with "alt+",
    // "ctrl+" or "shift+" in front for a key pressed with modifiers ("alt+f", "Return", "5").
    // A keysym that no key types is given a spare key first, as another keyboard layout
    // would ("zabovedot").
    void keys(unsigned long window, const std::vector<std::string>& names);
    // A left click at a point of the window; the left button held from one point to another;
    // the wheel turned at a point, away from the user (up) or towards.
    void click(unsigned long window, int x, int y);
    void drag(unsigned long window, int fromX, int fromY, int toX, int toY);
    void wheel(unsigned long window, int x, int y, bool away, int notches);

  private:
    unsigned long findWindow(unsigned long parent, const std::string& title);
    void* font(const Face& face); // XftFont*, kept open
    void moveTo(unsigned long window, int x, int y);
    unsigned char spareKeyFor(unsigned long sym); // a KeyCode; 0 when none is spare
    void button(unsigned int number, bool down);
    struct Fonts;

    ::_XDisplay* display_ = nullptr;
    Fonts* fonts_ = nullptr;
};

} // namespace quorvan::test
