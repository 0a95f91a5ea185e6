/*
 * Shows a message in a window of its own, over a separate X connection, and blocks until the user
 * acknowledges or closes it. The text is wrapped and measured first, which fixes the box's size
 * and the button's place. Then the connection's mutex is taken and kept while the window is
 * created, painted and served by a small event loop. Painting and hit-testing share the same
 * button rectangle. Without a display or a font it returns with nothing shown.
 */
#include "platform/drivers/x11/fatal_window.h"

#include "platform/common/utf8.h"
#include "platform/common/word_wrap.h"
#include "platform/drivers/x11/connection.h"
#include "platform/drivers/x11/fonts.h"
#include "platform/drivers/x11/identity.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <string>
#include <vector>

namespace platform::x11 {

namespace {

constexpr int kMargin = 16, kMaxTextWidth = 480;
constexpr Color kFace = 0xC0C0C0, kText = 0x000000, kLight = 0xFFFFFF, kDark = 0x808080;

// The layout, settled before the window exists. paint() redraws everything from these fields, with
// the connection's mutex already held by the caller.
struct FatalBox {
    Connection& c;
    std::shared_ptr<XftFace> font;
    std::vector<std::string> lines;
    int width = 0, height = 0;
    Rect button;

    void paint(::Window window, XftDraw* draw, GC gc) {
        const auto fill = [&](const Rect& r, Color color) {
            XSetForeground(c.display(), gc, c.pixel(color));
            XFillRectangle(c.display(), window, gc, r.left, r.top, static_cast<unsigned>(r.width()),
                           static_cast<unsigned>(r.height()));
        };
        fill({0, 0, width, height}, kFace);
        const FontMetrics& m = font->metrics();
        const auto text = [&](int x, int y, const std::string& s) {
            font->drawLocked(draw, c.xftColor(kText), x, y, s);
        };
        for (size_t i = 0; i < lines.size(); ++i)
            text(kMargin, kMargin + static_cast<int>(i) * m.height, lines[i]);
        const Rect& b = button;
        // Each fill leaves one pixel of the one before it showing: a black ring outside, then
        // white along the top and left, grey along the bottom and right.
        fill({b.left - 1, b.top - 1, b.right + 1, b.bottom + 1}, kText); // the default button
        fill(b, kLight);
        fill({b.left + 1, b.top + 1, b.right, b.bottom}, kDark);
        fill({b.left + 1, b.top + 1, b.right - 1, b.bottom - 1}, kFace);
        // Plain ASCII, so textWidth() below does not take the mutex that this thread already
        // holds.
        const std::string ok = "OK";
        text(b.left + (b.width() - font->textWidth(ok)) / 2, b.top + (b.height() - m.height) / 2,
             ok);
    }
};

bool acknowledges(XEvent& event, const Rect& button) {
    if (event.type == KeyPress) {
        // Index 0 is the key's unshifted symbol, so Shift or Caps Lock makes no difference.
        const KeySym sym = XLookupKeysym(&event.xkey, 0);
        return sym == XK_Return || sym == XK_KP_Enter || sym == XK_space || sym == XK_Escape;
    }
    if (event.type == ButtonRelease && event.xbutton.button == Button1)
        return event.xbutton.x >= button.left && event.xbutton.x < button.right &&
               event.xbutton.y >= button.top && event.xbutton.y < button.bottom;
    return false;
}

} // namespace

void showFatalWindow(std::string_view text) {
    auto connection = std::make_shared<Connection>();
    Connection& c = *connection;
    if (!c.display()) return;
    const auto font = XftFace::open(connection, FontRequest{});
    if (!font) return;
    // Measured before the lock: text past ASCII takes it.
    const FontMetrics& m = font->metrics();
    FatalBox box{c,
                 font,
                 wrapWords(text, kMaxTextWidth,
                           [&](std::string_view piece) { return font->textWidth(piece); }),
                 0,
                 0,
                 {}};
    // The title counts towards the width too, so a short message still gets a box about as wide as
    // its caption.
    int textWidth = font->textWidth("Fatal Error");
    for (const auto& line : box.lines)
        textWidth = std::max(textWidth, font->textWidth(line));
    const int buttonWidth = std::max(75, font->textWidth("OK") + 2 * kMargin);
    const int buttonHeight = m.height + 10;
    box.width = textWidth + 2 * kMargin;
    // With a line height of 16 and three lines, the text ends at 64, the button spans 80 to 106
    // and the box is 122 high.
    const int textBottom = kMargin + static_cast<int>(box.lines.size()) * m.height;
    box.height = textBottom + kMargin + buttonHeight + kMargin;
    box.button = {(box.width - buttonWidth) / 2, textBottom + kMargin,
                  (box.width + buttonWidth) / 2, textBottom + kMargin + buttonHeight};

    // Held until the return, even while waiting for events: the connection is this call's own, so
    // no event thread needs it.
    const Connection::Hold hold(c);
    Display* display = c.display();
    // A box larger than the screen starts at 0, which keeps its top left corner in view.
    const int x = std::max(0, (DisplayWidth(display, c.screen()) - box.width) / 2);
    const int y = std::max(0, (DisplayHeight(display, c.screen()) - box.height) / 2);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = c.pixel(kFace);
    attributes.event_mask = ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask;
    const ::Window window =
        XCreateWindow(display, c.root(), x, y, static_cast<unsigned>(box.width),
                      static_cast<unsigned>(box.height), 0, c.depth(), InputOutput, c.visual(),
                      CWBackPixel | CWEventMask, &attributes);
    XStoreName(display, window, "Fatal Error");
    setIdentityLocked(c, window);
    // Has the window manager send a message on closing; otherwise it may cut the connection, and
    // connectionLost() would end the program.
    Atom protocols[] = {c.atoms().deleteWindow};
    XSetWMProtocols(display, window, protocols, 1);
    const Atom type = c.atoms().typeDialog;
    XChangeProperty(display, window, c.atoms().windowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&type), 1);
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = PPosition | PSize | PMinSize | PMaxSize;
    hints->x = x;
    hints->y = y;
    // Equal minimum and maximum ask for a fixed size, as the layout is never worked out again.
    hints->width = hints->min_width = hints->max_width = box.width;
    hints->height = hints->min_height = hints->max_height = box.height;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
    GC gc = XCreateGC(display, window, 0, nullptr);
    XftDraw* draw = XftDrawCreate(display, window, c.visual(), c.colormap());
    XMapRaised(display, window);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        // A count of 0 marks the last of a run of exposures, so one full repaint serves them all.
        if (event.type == Expose && event.xexpose.count == 0) box.paint(window, draw, gc);
        // Focus waits for an exposure because X refuses it to a window that is not yet viewable.
        if (event.type == Expose) XSetInputFocus(display, window, RevertToParent, CurrentTime);
        const bool closed = event.type == ClientMessage &&
                            static_cast<Atom>(event.xclient.data.l[0]) == c.atoms().deleteWindow;
        if (closed || acknowledges(event, box.button)) break;
    }
    XftDrawDestroy(draw);
    XFreeGC(display, gc);
    XDestroyWindow(display, window);
    // Waits until the server has handled the destroy request, so the window is gone before the
    // caller goes on.
    XSync(display, False);
}

} // namespace platform::x11
