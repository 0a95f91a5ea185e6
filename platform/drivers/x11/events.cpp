#include "platform/drivers/x11/events.h"

#include "platform/drivers/x11/keys.h"
#include "platform/drivers/x11/surface.h"

#include <X11/Xutil.h>

#include <cerrno>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <utility>

namespace platform::x11 {

namespace {

InputEvent mouseEvent(InputEvent::Kind kind, const X11Surface& surface, int x, int y,
                      unsigned int state) {
    InputEvent event;
    event.kind = kind;
    // Input is in the layer's screen coordinates: where it placed the window, not where the
    // window manager may have put it.
    event.x = surface.bounds().left + x;
    event.y = surface.bounds().top + y;
    event.shift = (state & ShiftMask) != 0;
    event.control = (state & ControlMask) != 0;
    event.alt = (state & Mod1Mask) != 0;
    return event;
}

// The key's symbol and the UTF-8 text it types: through the window's input context where
// there is one (which reads presses only), else Xlib's Latin-1.
std::pair<KeySym, std::string> typedLocked(const X11Surface& surface, XKeyEvent& key) {
    KeySym sym = NoSymbol;
    char text[64];
    if (surface.inputContext() && key.type == KeyPress) {
        Status status = 0;
        const int length =
            Xutf8LookupString(surface.inputContext(), &key, text, sizeof text, &sym, &status);
        const bool typed = status == XLookupChars || status == XLookupBoth;
        if (status != XLookupKeySym && status != XLookupBoth) sym = NoSymbol;
        return {sym, typed ? std::string(text, static_cast<size_t>(length)) : std::string()};
    }
    const int length = XLookupString(&key, text, sizeof text, &sym, nullptr);
    return {sym, utf8FromLatin1(std::string_view(text, static_cast<size_t>(length)))};
}

} // namespace

EventLoop::~EventLoop() {
    stop();
}

bool EventLoop::start(std::shared_ptr<Connection> connection, EventSink& sink) {
    if (thread_.joinable()) return true;
    if (!connection->eventsWake.open()) return false;
    connection_ = std::move(connection);
    poster_ = std::make_unique<drivers::Poster>(sink);
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
    return true;
}

void EventLoop::stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(connection_->mutex);
        stopping_ = true;
    }
    connection_->eventsWake.wake();
    thread_.join();
    poster_->stop();
}

void EventLoop::run() {
    Display* display = connection_->display();
    for (;;) {
        {
            std::lock_guard lock(connection_->mutex);
            if (stopping_) return;
            while (XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                // The input method's own: a dead key waiting for the next, say.
                if (XFilterEvent(&event, None)) continue;
                handleLocked(event);
            }
            XFlush(display);
        }
        const drivers::WakePipe& wake = connection_->eventsWake;
        pollfd fds[2] = {{wake.readEnd(), POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
        if (fds[0].revents & POLLIN) wake.drain();
        if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) connectionLost(display);
    }
}

void EventLoop::handleLocked(XEvent& event) {
    // Sent to every client, for no window: the keyboard's layout changed.
    if (event.type == MappingNotify) {
        XRefreshKeyboardMapping(&event.xmapping);
        return;
    }
    const auto found = connection_->surfaces.find(event.xany.window);
    if (found == connection_->surfaces.end()) return;
    X11Surface& surface = *found->second;
    switch (event.type) {
    case Expose:
        surface.exposeLocked({event.xexpose.x, event.xexpose.y,
                              event.xexpose.x + event.xexpose.width,
                              event.xexpose.y + event.xexpose.height});
        break;
    case UnmapNotify:
        surface.unmappedLocked();
        break;
    case ConfigureNotify:
        if (const auto place = surface.placedLocked()) {
            InputEvent move;
            move.kind = InputEvent::Kind::Move;
            move.surface = &surface;
            move.x = place->first;
            move.y = place->second;
            poster_->post(move);
        }
        if (surface.configuredLocked(event.xconfigure.width, event.xconfigure.height)) {
            InputEvent resize;
            resize.kind = InputEvent::Kind::Resize;
            resize.surface = &surface;
            resize.x = event.xconfigure.width;
            resize.y = event.xconfigure.height;
            poster_->post(resize);
        }
        break;
    case FocusIn:
        // Only a focus given to the window: with the focus at the pointer's root, the window
        // under the pointer hears of it too, and that is nothing the user chose.
        if ((event.xfocus.mode == NotifyNormal || event.xfocus.mode == NotifyWhileGrabbed) &&
            event.xfocus.detail != NotifyPointer && event.xfocus.detail != NotifyPointerRoot &&
            event.xfocus.detail != NotifyDetailNone) {
            InputEvent focus;
            focus.kind = InputEvent::Kind::Focus;
            focus.surface = &surface;
            poster_->post(focus);
        }
        break;
    case ClientMessage:
        if (event.xclient.message_type == connection_->atoms().protocols &&
            static_cast<Atom>(event.xclient.data.l[0]) == connection_->atoms().deleteWindow) {
            InputEvent close;
            close.kind = InputEvent::Kind::Close;
            close.surface = &surface;
            poster_->post(close);
        }
        break;
    case KeyPress:
    case KeyRelease: {
        const auto [sym, text] = typedLocked(surface, event.xkey);
        if (const auto key = keyEvent(sym, event.xkey.state, text, event.type == KeyPress))
            poster_->post(*key);
        break;
    }
    case ButtonPress:
    case ButtonRelease: {
        const XButtonEvent& b = event.xbutton;
        const bool press = event.type == ButtonPress;
        if (b.button == Button4 || b.button == Button5) {
            // The wheel turns as presses of buttons 4 (away from the user) and 5, and scrolls
            // the window under the pointer, as on X desktops: the pointer's place first.
            if (!press) break;
            poster_->post(mouseEvent(InputEvent::Kind::MouseMove, surface, b.x, b.y, b.state));
            InputEvent wheel = mouseEvent(InputEvent::Kind::Wheel, surface, b.x, b.y, b.state);
            wheel.y = b.button == Button4 ? 1 : -1;
            wheel.underPointer = true;
            poster_->post(wheel);
            break;
        }
        InputEvent click =
            mouseEvent(press ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp, surface,
                       b.x, b.y, b.state);
        // X numbers the buttons left, middle, right; the layer left, right, middle.
        click.button = b.button == Button3 ? 1 : b.button == Button2 ? 2 : 0;
        if (b.button <= Button3) poster_->post(click);
        break;
    }
    case MotionNotify: {
        // Only the latest place of a run of moves matters.
        XEvent later;
        while (
            XCheckTypedWindowEvent(connection_->display(), event.xany.window, MotionNotify, &later))
            event = later;
        poster_->post(mouseEvent(InputEvent::Kind::MouseMove, surface, event.xmotion.x,
                                 event.xmotion.y, event.xmotion.state));
        break;
    }
    }
}

} // namespace platform::x11
