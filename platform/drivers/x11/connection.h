// The driver's one connection to the X server, shared by the window thread (drawing) and
// the event thread. Every Xlib, Xft and fontconfig call is made with `mutex` held: by the
// event thread itself, by every other thread through a Hold.
#pragma once

#include "platform/driver.h"
#include "platform/drivers/wake_pipe.h"

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <map>
#include <mutex>
#include <string>

namespace platform::x11 {

class X11Surface;

struct Atoms {
    Atom protocols, deleteWindow, windowType, typeNormal, typeDialog, name, utf8, state, stateModal,
        motifHints, icon;
};

class Connection {
  public:
    // Opens the display DISPLAY names; on failure display() is null and failure() says why.
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Display* display() const { return display_; }
    const std::string& failure() const { return failure_; }
    int screen() const { return screen_; }
    Visual* visual() const { return visual_; }
    Colormap colormap() const { return colormap_; }
    int depth() const { return depth_; }
    ::Window root() const { return root_; }
    const Atoms& atoms() const { return atoms_; }
    // The input method that turns keys into the text they type in the program's locale
    // (dead keys and compose sequences too); null when none opens, and keys then type
    // Latin-1 only.
    XIM inputMethod() const { return inputMethod_; }

    // The server's pixel value and the Xft colour of a COLORREF (both kept once made).
    unsigned long pixel(Color color);
    const XftColor& xftColor(Color color);

    // Surfaces by their X window, for the event thread.
    std::map<::Window, X11Surface*> surfaces;
    std::mutex mutex;
    // The event thread's wake-up pipe, opened when that thread starts.
    drivers::WakePipe eventsWake;

    // The mutex held by a thread other than the event thread. Xlib reads what the server has
    // sent whenever it flushes or waits for an answer, on the thread that calls it, and
    // events it queues so never make the socket readable again: letting go wakes the event
    // thread when any are queued.
    class Hold {
      public:
        explicit Hold(Connection& connection) : connection_(connection), lock_(connection.mutex) {}
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

      private:
        Connection& connection_;
        std::lock_guard<std::mutex> lock_;
    };

  private:
    Display* display_ = nullptr;
    std::string failure_;
    int screen_ = 0, depth_ = 0;
    Visual* visual_ = nullptr;
    Colormap colormap_ = 0;
    ::Window root_ = 0;
    Atoms atoms_{};
    XIM inputMethod_ = nullptr;
    std::map<Color, XftColor> colors_;
};

// The end of the program when the connection to the X server is lost: a fatal error told on
// standard error, status 1. Xlib's own handler would end it with Xlib's words.
[[noreturn]] int connectionLost(Display* display);

// Latin-1 (what XLookupString types) as UTF-8.
std::string utf8FromLatin1(std::string_view text);

} // namespace platform::x11
