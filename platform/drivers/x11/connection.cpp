#include "platform/drivers/x11/connection.h"

#include <cstdlib>

namespace platform::x11 {

Connection::Connection() {
    // The window thread draws while the event thread reads; Xlib must know before it opens.
    XInitThreads();
    const char* name = std::getenv("DISPLAY");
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
              atom("UTF8_STRING")};
}

Connection::~Connection() {
    if (!display_) return;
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
