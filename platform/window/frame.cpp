/*
 * Paints window frames on the surface that a top-level window shares with its children. Layout
 * rectangles are relative to the window, so they are shifted by its origin on that surface before
 * drawing. The clip keeps a child's frame within what its parents show.
 */
#include "platform/window/layer.h"
#include "platform/window/system.h"

namespace platform::win {

// A child spanning 80 to 120 in a parent whose visible client area ends at 100 yields 80 to 100.
Rect visibleWindowLocked(const Window* w) {
    const POINT o = surfaceOriginLocked(w);
    Rect r{o.x, o.y, o.x + w->rect.width(), o.y + w->rect.height()};
    if (w->parent) r = intersect(r, visibleClientLocked(w->parent));
    return r;
}

// The parts of a window outside its client area: frame, caption, menu bar, scroll bars.
void drawFrameLocked(Window* w) {
    w->frameDirty = false;
    if (!isVisibleLocked(w)) return;
    const Layout l = layoutOf(*w);
    const POINT o = surfaceOriginLocked(w);
    Surface* surface = rootOf(w)->surface.get();
    const Rect clip = visibleWindowLocked(w);
    const auto& c = layer::colors();
    // Each pass draws one ring further in: a border of 2 around 100 by 50 gives 0,0,100,50 and
    // then 1,1,99,49.
    for (int i = 0; i < l.border; ++i)
        surface->drawFrame(offset({i, i, l.window.right - i, l.window.bottom - i}, o.x, o.y),
                           c.frame, clip);
    if (!l.caption.empty()) {
        const bool active = sys().active == w;
        const Color back = active ? c.highlight : c.inactiveCaption;
        const Rect caption = offset(l.caption, o.x, o.y);
        const auto font = systemFontLocked();
        // With a caption height of 0 no bar is filled, but the title is still drawn.
        if (metricsLocked().captionHeight > 0) surface->fillRect(caption, back, clip);
        const int pad = font->metrics().aveCharWidth;
        const std::string title = w->text.empty() ? w->text : " " + w->text + " ";
        surface->drawText(caption.left + pad, caption.top, title, *font, c.highlightText, back,
                          true, intersect(clip, caption));
        if (!l.close.empty())
            surface->drawGlyph(offset(l.close, o.x, o.y), Glyph::Close, c.highlightText, back,
                               clip);
    }
    if (!w->parent && w->menu) drawMenuBarLocked(w);
    drawBarLocked(w, SB_HORZ);
    drawBarLocked(w, SB_VERT);
    if (!l.corner.empty()) surface->fillRect(offset(l.corner, o.x, o.y), c.face, clip);
    noteDrawnLocked(rootOf(w), clip);
}

} // namespace platform::win
