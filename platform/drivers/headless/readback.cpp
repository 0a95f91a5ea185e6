// Reading back what a window drew, for tests: the window system tells where the window lies
// on its top-level surface, the headless surface tells what is there.
#include "platform/drivers/headless/headless.h"
#include "platform/drivers/headless/pixel_surface.h"
#include "platform/window/system.h"

namespace platform::headless {

namespace {

using namespace platform::win;

struct Place {
    const drivers::PixelSurface* surface = nullptr;
    int ox = 0, oy = 0; // the origin asked for, on the surface
    Rect area;          // client (or window) area on the surface
};

// Needs the system mutex held, and for as long as the surface pointer is used. The surface stays
// null if the window is not found or its root has no PixelSurface.
Place placeLocked(HWND window, bool client) {
    Place p;
    Window* w = findLocked(window);
    if (!w) return p;
    p.surface = dynamic_cast<const drivers::PixelSurface*>(rootOf(w)->surface.get());
    // A window is drawn on its root's surface, so its own origin there is added: origin (10, 20)
    // with the client area at (1, 17) gives ox 11 and oy 37.
    const POINT o = surfaceOriginLocked(w);
    const Rect c = client ? layoutOf(*w).client : Rect{0, 0, w->rect.width(), w->rect.height()};
    p.ox = o.x + c.left;
    p.oy = o.y + c.top;
    p.area = offset(c, o.x, o.y);
    return p;
}

} // namespace

std::string textAt(HWND window, int x, int y) {
    Lock lock(systemMutex());
    const Place p = placeLocked(window, true);
    return p.surface ? p.surface->textAt(p.ox + x, p.oy + y) : std::string();
}

std::string windowTextAt(HWND window, int x, int y) {
    Lock lock(systemMutex());
    const Place p = placeLocked(window, false);
    return p.surface ? p.surface->textAt(p.ox + x, p.oy + y) : std::string();
}

COLORREF colorAt(HWND window, int x, int y) {
    Lock lock(systemMutex());
    const Place p = placeLocked(window, true);
    // CLR_INVALID means there is no surface to read; a point off an existing surface gives 0
    // instead.
    return p.surface ? p.surface->colorAt(p.ox + x, p.oy + y) : CLR_INVALID;
}

bool underlinedAt(HWND window, int x, int y) {
    Lock lock(systemMutex());
    const Place p = placeLocked(window, true);
    return p.surface && p.surface->underlinedAt(p.ox + x, p.oy + y);
}

POINT find(HWND window, const std::string& text) {
    Lock lock(systemMutex());
    const Place p = placeLocked(window, true);
    if (!p.surface || text.empty()) return {-1, -1};
    // Goes row by row, so the topmost match wins, then the leftmost. The area may reach past the
    // surface, where markAt gives 0. Checking the first mark avoids building a string at each
    // pixel, and a longer run that begins with the text matches too.
    for (int y = p.area.top; y < p.area.bottom; ++y)
        for (int x = p.area.left; x < p.area.right; ++x)
            if (p.surface->markAt(x, y) == text[0] &&
                p.surface->textAt(x, y).compare(0, text.size(), text) == 0)
                return {x - p.ox, y - p.oy};
    return {-1, -1};
}

RECT caret(HWND window) {
    Lock lock(systemMutex());
    const Place p = placeLocked(window, true);
    if (!p.surface || p.surface->caret().empty()) return {0, 0, 0, 0};
    // The caret is kept per surface, so it is turned into this window's client coordinates even
    // when it lies in another window of the same root.
    const Rect c = offset(p.surface->caret(), -p.ox, -p.oy);
    return {c.left, c.top, c.right, c.bottom};
}

namespace {

void clickAt(HWND window, int x, int y, bool client) {
    POINT screen{};
    {
        // The lock ends with this block, before any event is injected, because the sink may need
        // the same lock.
        Lock lock(systemMutex());
        Window* w = findLocked(window);
        if (!w) return;
        if (client) {
            screen = clientToScreenLocked(w, POINT{x, y});
        } else {
            // Window coordinates become client ones, which may be negative: with the client area
            // at (1, 17), the point (5, 8) becomes (4, -9).
            const Rect c = layoutOf(*w).client;
            screen = clientToScreenLocked(w, POINT{x - c.left, y - c.top});
        }
    }
    InputEvent e;
    e.x = screen.x;
    e.y = screen.y;
    // The move comes first, so the pointer is at the spot before the button goes down.
    e.kind = InputEvent::Kind::MouseMove;
    inject(e);
    e.kind = InputEvent::Kind::MouseDown;
    inject(e);
    e.kind = InputEvent::Kind::MouseUp;
    inject(e);
}

} // namespace

void click(HWND window, int x, int y) {
    clickAt(window, x, y, true);
}

void clickWindow(HWND window, int x, int y) {
    clickAt(window, x, y, false);
}

} // namespace platform::headless
