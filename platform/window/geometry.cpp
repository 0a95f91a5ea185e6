/*
 * Works out where the parts of a window stand and converts points between coordinate spaces. A
 * top-level window's rect is in screen coordinates, a child's is in its parent's client
 * coordinates, and surface coordinates start at the top-left of the root window. layoutOf is the
 * base: the origin, clipping, hit and conversion functions call it for the window and its
 * ancestors and add up the offsets. The functions that read windows or metrics expect the caller
 * to hold the system lock.
 */
#include "platform/window/menu.h"
#include "platform/window/system.h"

#include <algorithm>

namespace platform::win {

Rect toRect(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}
RECT toRECT(const Rect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// Rectangles that do not meet give a default Rect, not one with crossed edges: {0,0,10,10} and
// {20,0,30,10} would have left 20 and right 10.
Rect intersect(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.empty()) return {};
    return r;
}

// An empty operand is left out, as its coordinates would stretch the result: {0,0,0,0} with
// {50,50,60,60} stays {50,50,60,60}.
Rect unite(const Rect& a, const Rect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

Rect offset(const Rect& r, int dx, int dy) {
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// The right and bottom edges lie outside, so two rectangles side by side never share a point and
// an empty one holds none.
bool contains(const Rect& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

bool fillsDisplayLocked(const Window& w) {
    return !w.isChild() && !w.owner && !(w.style & WS_POPUP) && metricsLocked().mainFillsDisplay;
}

// Carves the window from the outside in: border, caption, menu bar, then scroll bars. in is what
// is left after each step, so the order decides which part gets the space.
Layout layoutOf(const Window& w) {
    const SystemMetrics& m = metricsLocked();
    Layout l;
    l.window = {0, 0, w.rect.width(), w.rect.height()};
    const bool top = !w.isChild();
    int border = 0;
    if (top) {
        if (!fillsDisplayLocked(w) &&
            ((w.style & (WS_BORDER | WS_THICKFRAME | WS_DLGFRAME | WS_POPUP)) ||
             (w.exStyle & WS_EX_DLGMODALFRAME)))
            border = m.borderWidth;
    } else if ((w.style & WS_BORDER) || (w.exStyle & WS_EX_CLIENTEDGE)) {
        // A line as wide as the display's (a cell on the terminal) where the child has room
        // for it on both sides of a line of its content; a one-line field keeps a pixel.
        border = m.childBorderWidth;
        // With a border of 8, a child 100 by 20 falls back to 1, since 20 is less than 24.
        if (w.rect.width() < 3 * border || w.rect.height() < 3 * border) border = 1;
    }
    l.border = border;
    Rect in{border, border, l.window.right - border, l.window.bottom - border};
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be set; a plain bordered
    // window has no caption.
    if (top && (w.style & WS_CAPTION) == WS_CAPTION) {
        if (m.captionHeight > 0) {
            l.caption = {in.left, in.top, in.right, in.top + m.captionHeight};
            in.top += m.captionHeight;
        } else {
            l.caption = {in.left, 0, in.right, border}; // the title stands in the top border
        }
        if ((w.style & WS_SYSMENU) && l.caption.height() > 0) {
            const int side = l.caption.height();
            // Square in a real caption, three times as wide as high in a border: a border of 8
            // gives a box 24 wide.
            l.close = {l.caption.right - side * (m.captionHeight > 0 ? 1 : 3), l.caption.top,
                       l.caption.right, l.caption.bottom};
        }
    }
    if (top && w.menu) {
        // One row, or as many as the items take in this width.
        int bottom = in.top + m.menuHeight;
        for (const Rect& item : menuBarItemsLocked(w, in.left, in.top, in.right))
            bottom = std::max(bottom, item.bottom);
        // bottom began one row down, so a menu without items still takes a row.
        l.menuBar = {in.left, in.top, in.right, bottom};
        in.top = bottom;
    }
    const bool vertical = w.style & WS_VSCROLL, horizontal = w.style & WS_HSCROLL;
    if (horizontal)
        l.hbar = {in.left, in.bottom - m.scrollHeight, in.right - (vertical ? m.scrollWidth : 0),
                  in.bottom};
    if (vertical)
        l.vbar = {in.right - m.scrollWidth, in.top, in.right,
                  in.bottom - (horizontal ? m.scrollHeight : 0)};
    // Each bar stops short of the other, which leaves this corner to neither.
    if (vertical && horizontal) l.corner = {l.vbar.left, l.hbar.top, l.vbar.right, l.hbar.bottom};
    l.client = {in.left, in.top, in.right - (vertical ? m.scrollWidth : 0),
                in.bottom - (horizontal ? m.scrollHeight : 0)};
    // A window smaller than its frame gets a client area of no size instead of a negative one.
    l.client.right = std::max(l.client.right, l.client.left);
    l.client.bottom = std::max(l.client.bottom, l.client.top);
    return l;
}

bool isVisibleLocked(const Window* w) {
    for (; w; w = w->parent)
        if (!w->visible) return false;
    return true;
}

// A child at (10, 5) in a top-level parent whose client area starts at (4, 24) has its origin at
// (14, 29).
POINT surfaceOriginLocked(const Window* w) {
    if (!w->parent) return {0, 0};
    const POINT p = surfaceOriginLocked(w->parent);
    const Rect client = layoutOf(*w->parent).client;
    return {p.x + client.left + w->rect.left, p.y + client.top + w->rect.top};
}

Rect clientRectLocked(const Window* w) {
    const Rect c = layoutOf(*w).client;
    return {0, 0, c.width(), c.height()};
}

// Clips by the client area of each ancestor; siblings lying on top are not taken off.
Rect visibleClientLocked(const Window* w) {
    const POINT o = surfaceOriginLocked(w);
    Rect r = offset(layoutOf(*w).client, o.x, o.y);
    for (const Window* p = w->parent; p; p = p->parent) {
        const POINT po = surfaceOriginLocked(p);
        r = intersect(r, offset(layoutOf(*p).client, po.x, po.y));
    }
    return r;
}

POINT clientToScreenLocked(const Window* w, POINT client) {
    const Window* root = w;
    while (root->parent)
        root = root->parent;
    const POINT o = surfaceOriginLocked(w);
    const Rect c = layoutOf(*w).client;
    return {root->rect.left + o.x + c.left + client.x, root->rect.top + o.y + c.top + client.y};
}

// Later entries of topLevels and children are in front, hence the reverse walks. The descent stops
// at a window whose frame holds the point or that has no visible child there. Disabled windows are
// returned too, so callers test for that.
Window* windowAtLocked(POINT screen) {
    const auto& tops = sys().topLevels;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        Window* at = *it;
        if (!at->visible || !contains(at->rect, screen)) continue;
        POINT p{screen.x - at->rect.left, screen.y - at->rect.top}; // window coordinates
        for (;;) {
            const Rect client = layoutOf(*at).client;
            if (!contains(client, p)) return at;
            const POINT inClient{p.x - client.left, p.y - client.top};
            Window* hit = nullptr;
            for (auto c = at->children.rbegin(); c != at->children.rend(); ++c)
                if ((*c)->visible && contains((*c)->rect, inClient)) {
                    hit = *c;
                    break;
                }
            if (!hit) return at;
            p = {inClient.x - hit->rect.left, inClient.y - hit->rect.top};
            at = hit;
        }
    }
    return nullptr;
}

// The point in the window's own coordinates (0,0 at its top-left).
POINT screenToWindowLocked(const Window* w, POINT screen) {
    const Window* root = w;
    while (root->parent)
        root = root->parent;
    const POINT o = surfaceOriginLocked(w);
    return {screen.x - root->rect.left - o.x, screen.y - root->rect.top - o.y};
}

} // namespace platform::win
