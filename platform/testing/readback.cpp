// Reading back what a window drew, for tests: the window system tells where the window lies
// on its top-level surface, the headless surface tells what is there.
#include "platform/testing/readback.h"

#include "platform/drivers/headless/pixel_surface.h"
#include "platform/window/system.h"

namespace platform::headless {

namespace {

using namespace platform::win;

// A window's position on its top-level surface. surface stays null when the window is unknown or
// its root does not draw on a PixelSurface, so callers test it first.
struct Place {
    const drivers::PixelSurface* surface = nullptr;
    int ox = 0, oy = 0; // the origin asked for, on the surface
    Rect area;          // client (or window) area on the surface
};

// The caller holds the system lock for as long as it uses the result, since surface points into
// the window's own data. With the window's origin at (10, 5) and a client area starting at (1, 20)
// inside it, ox is 11 and oy is 25.
Place placeLocked(HWND window, bool client) {
    Place p;
    Window* w = findLocked(window);
    if (!w) return p;
    p.surface = dynamic_cast<const drivers::PixelSurface*>(rootOf(w)->surface.get());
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
    // The scan below reads text[0], so an empty text is turned away here.
    if (!p.surface || text.empty()) return {-1, -1};
    // Walks surface coordinates and compares one character per cell first, so the longer textAt
    // runs only where the first letter matches. Subtracting the origin turns the hit back into
    // client coordinates.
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
    const Rect c = offset(p.surface->caret(), -p.ox, -p.oy);
    return {c.left, c.top, c.right, c.bottom};
}

namespace {

// Whether the outline of r holds color at every pixel.
bool outlined(const drivers::PixelSurface& s, const Rect& r, Color color) {
    // r must not be empty: the last row and column are read at bottom - 1 and right - 1. Both
    // callers see to that.
    for (int x = r.left; x < r.right; ++x)
        if (s.colorAt(x, r.top) != color || s.colorAt(x, r.bottom - 1) != color) return false;
    for (int y = r.top; y < r.bottom; ++y)
        if (s.colorAt(r.left, y) != color || s.colorAt(r.right - 1, y) != color) return false;
    return true;
}

Rect inset(const Rect& r, int by) {
    return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

// Peels rings off the area while each has the colour of its top-left pixel. A 6 by 4 area of a
// single colour passes at 6 by 4 and at 4 by 2, then is empty at 2 by 0, which gives a depth of 2.
int depthLocked(const Place& p) {
    const Color edge = p.surface->colorAt(p.area.left, p.area.top);
    int depth = 0;
    while (!inset(p.area, depth).empty() && outlined(*p.surface, inset(p.area, depth), edge))
        ++depth;
    return depth;
}

} // namespace

int borderDepth(HWND window) {
    Lock lock(systemMutex());
    const Place p = placeLocked(window, true);
    return p.surface ? depthLocked(p) : 0;
}

RECT focusMark(HWND window) {
    Lock lock(systemMutex());
    const Place p = placeLocked(window, true);
    if (!p.surface) return {0, 0, 0, 0};
    const drivers::PixelSurface& s = *p.surface;
    const Rect& a = p.area;
    for (int y = a.top; y < a.bottom; ++y)
        for (int x = a.left; x < a.right; ++x) {
            // The longest lines of one colour right and down from here give the outline.
            const Color color = s.colorAt(x, y);
            // Both ends are exclusive, as in Rect. Only the top and left sides are followed here;
            // outlined checks the other two.
            int right = x + 1, bottom = y + 1;
            while (right < a.right && s.colorAt(right, y) == color)
                ++right;
            while (bottom < a.bottom && s.colorAt(x, bottom) == color)
                ++bottom;
            const Rect r{x, y, right, bottom};
            // A border ring lies equally far from all four edges. In a 20 by 10 area, a ring from
            // (1, 1) to (19, 9) is 1 away on each side and is skipped; an outline with any unequal
            // distance is not.
            const int ring = x - a.left;
            const bool bordering =
                y - a.top == ring && a.right - right == ring && a.bottom - bottom == ring;
            // It stands out from what lies inside it and around it.
            const bool standsOut = s.colorAt(x + 1, y + 1) != color &&
                                   (x == a.left || s.colorAt(x - 1, y + 1) != color) &&
                                   (y == a.top || s.colorAt(x + 1, y - 1) != color);
            // Three pixels is the least size that leaves a pixel inside the outline. The walk
            // around the whole outline comes last because it costs the most.
            if (r.width() < 3 || r.height() < 3 || bordering || !standsOut ||
                !outlined(s, r, color))
                continue;
            const Rect c = offset(r, -p.ox, -p.oy);
            return {c.left, c.top, c.right, c.bottom};
        }
    return {0, 0, 0, 0};
}

} // namespace platform::headless
