#include "platform/drivers/x11/connection.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform::x11 {

namespace {

// A protocol error is a fault of the driver's, not of the user's: told once for each kind
// of error and request, and the program goes on.
int reportProtocolError(Display* display, XErrorEvent* error) {
    static std::mutex mutex;
    static std::set<std::pair<int, int>> told;
    {
        std::lock_guard lock(mutex);
        if (!told.insert({error->error_code, error->request_code}).second) return 0;
    }
    char what[128] = "", request[128] = "";
    XGetErrorText(display, error->error_code, what, sizeof what);
    const std::string code = std::to_string(error->request_code);
    XGetErrorDatabaseText(display, "XRequest", code.c_str(), code.c_str(), request, sizeof request);
    std::fprintf(stderr, "display x11: the X server refused request %s (%d.%d): %s\n", request,
                 error->request_code, error->minor_code, what);
    return 0;
}

// Xlib reads the file XAUTHORITY names before it talks to the server: a device or a FIFO
// there would have it read for ever or wait for ever.
bool authorityReadable(std::string* failure) {
    const char* path = std::getenv("XAUTHORITY");
    struct stat status;
    if (!path || !*path || stat(path, &status) != 0 || S_ISREG(status.st_mode)) return true;
    *failure = std::string("XAUTHORITY names ") + path + ", which is not a regular file";
    return false;
}

} // namespace

int connectionLost(Display* display) {
    // Every thread that uses the connection notices; the first one tells.
    static std::atomic_flag told = ATOMIC_FLAG_INIT;
    if (!told.test_and_set()) {
        std::fprintf(stderr, "display x11: the connection to the X display %s was lost\n",
                     DisplayString(display));
        std::fflush(stderr);
        std::_Exit(1);
    }
    for (;;)
        pause();
}

Connection::Hold::~Hold() {
    Display* display = connection_.display();
    if (display && XEventsQueued(display, QueuedAlready) > 0) connection_.eventsWake.wake();
}

Connection::Connection() {
    // The window thread draws while the event thread reads; Xlib must know before it opens.
    XInitThreads();
    XSetIOErrorHandler(connectionLost);
    XSetErrorHandler(reportProtocolError);
    const char* name = std::getenv("DISPLAY");
    if (!authorityReadable(&failure_)) return;
    display_ = XOpenDisplay(nullptr);
    if (!display_) {
        failure_ = name && *name ? std::string("cannot open the X display ") + name
                                 : "cannot open an X display: DISPLAY is not set";
        return;
    }
    screen_ = DefaultScreen(display_);
    visual_ = DefaultVisual(display_, screen_);
    colormap_ = DefaultColormap(display_, screen_);
    depth_ = DefaultDepth(display_, screen_);
    root_ = RootWindow(display_, screen_);
    const auto atom = [&](const char* atomName) { return XInternAtom(display_, atomName, False); };
    atoms_ = {atom("WM_PROTOCOLS"),
              atom("WM_DELETE_WINDOW"),
              atom("_NET_WM_WINDOW_TYPE"),
              atom("_NET_WM_WINDOW_TYPE_NORMAL"),
              atom("_NET_WM_WINDOW_TYPE_DIALOG"),
              atom("_NET_WM_NAME"),
              atom("UTF8_STRING"),
              atom("_NET_WM_STATE"),
              atom("_NET_WM_STATE_MODAL"),
              atom("_MOTIF_WM_HINTS"),
              atom("_NET_WM_ICON")};
    // The method XMODIFIERS names, else Xlib's own, which needs no server of its own.
    for (const char* modifiers : {"", "@im=none"})
        if (XSetLocaleModifiers(modifiers) &&
            (inputMethod_ = XOpenIM(display_, nullptr, nullptr, nullptr)))
            break;
}

Connection::~Connection() {
    if (!display_) return;
    if (inputMethod_) XCloseIM(inputMethod_);
    for (auto& [value, color] : colors_)
        XftColorFree(display_, visual_, colormap_, &color);
    XCloseDisplay(display_);
}

const XftColor& Connection::xftColor(Color color) {
    auto found = colors_.find(color);
    if (found != colors_.end()) return found->second;
    XRenderColor value;
    // COLORREF is 0x00BBGGRR; Xrender wants 16 bits a channel.
    value.red = static_cast<unsigned short>((color & 0xFF) * 0x101);
    value.green = static_cast<unsigned short>(((color >> 8) & 0xFF) * 0x101);
    value.blue = static_cast<unsigned short>(((color >> 16) & 0xFF) * 0x101);
    value.alpha = 0xFFFF;
    XftColor made{};
    XftColorAllocValue(display_, visual_, colormap_, &value, &made);
    return colors_.emplace(color, made).first->second;
}

unsigned long Connection::pixel(Color color) {
    return xftColor(color).pixel;
}

std::string utf8FromLatin1(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace platform::x11
