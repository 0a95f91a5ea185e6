/*
 * Serves the layer's controls and dialogs with colours, drawing on device contexts, the caret,
 * data kept with a window, and the disabling of owners by modal loops. Functions that work on a
 * window take the system mutex and look the handle up under it, doing nothing for an unknown
 * window. Where a public call or the release of a caller's data is involved, the lock is let go
 * first.
 */
#include "platform/window/layer.h"

#include "platform/window/system.h"

namespace platform::win {

COLORREF systemColor(int index) {
    const auto& c = layer::colors();
    switch (index) {
    case COLOR_WINDOW:
        return c.window;
    case COLOR_WINDOWTEXT:
        return c.windowText;
    case COLOR_HIGHLIGHT:
        return c.highlight;
    case COLOR_HIGHLIGHTTEXT:
        return c.highlightText;
    case COLOR_GRAYTEXT:
        return c.grayText;
    case COLOR_BTNTEXT:
        return c.faceText;
    default:
        return c.face;
    }
}

} // namespace platform::win

namespace platform::layer {

using namespace platform::win;

// Built from the defaults of ColorScheme on first use and constant from then on, so it is read
// without the lock.
const ColorScheme& colors() {
    static const ColorScheme scheme;
    return scheme;
}

void drawFrame(HDC dc, const RECT& rect, COLORREF color) {
    Lock lock(systemMutex());
    DcTarget t;
    // t.ox and t.oy shift the rectangle from the DC's coordinates to those of the surface. A DC
    // without a target draws nothing.
    if (dcTargetLocked(dc, &t))
        t.surface->drawFrame(offset(toRect(rect), t.ox, t.oy), color, t.clip);
}

void drawGlyph(HDC dc, const RECT& rect, Glyph glyph, COLORREF fg, COLORREF bg) {
    Lock lock(systemMutex());
    DcTarget t;
    if (dcTargetLocked(dc, &t))
        t.surface->drawGlyph(offset(toRect(rect), t.ox, t.oy), glyph, fg, bg, t.clip);
}

void drawFocusMark(HDC dc, const RECT& rect, COLORREF color) {
    drawFrame(dc, rect, color);
}

// The caret belongs to the focus window, and only one is shown. The window that placed it
// hides it, also when the focus has already moved on: an edit hides its caret while it
// handles WM_KILLFOCUS, after the focus went to the next control.
void placeCaret(HWND window, const RECT& rect) {
    Lock lock(systemMutex());
    Window* w = findLocked(window);
    if (!w) return;
    Surface* surface = rootOf(w)->surface.get();
    if (sys().focus != w || !isVisibleLocked(w) || toRect(rect).empty()) {
        // Only the window that placed the caret may clear it; a late call from another leaves the
        // present caret alone.
        if (sys().caretOwner == window) {
            surface->setCaret({});
            sys().caretOwner = nullptr;
        }
        return;
    }
    // Setting a caret replaces the one on the same surface, so only an owner under another
    // top-level window needs clearing.
    if (Window* owner = findLocked(sys().caretOwner); owner && rootOf(owner) != rootOf(w))
        rootOf(owner)->surface->setCaret({});
    const POINT o = surfaceOriginLocked(w);
    const Rect c = layoutOf(*w).client;
    surface->setCaret(
        intersect(offset(toRect(rect), o.x + c.left, o.y + c.top), visibleClientLocked(w)));
    sys().caretOwner = window;
}

SIZE dialogBaseUnits(HFONT font) {
    Lock lock(systemMutex());
    const FontMetrics& m = fontLocked(font)->metrics();
    return SIZE{m.aveCharWidth, m.height};
}

void setWindowData(HWND window, std::shared_ptr<void> data) {
    // Declared outside the locked block so that the previous data, if this was its last reference,
    // is destroyed after the mutex is released.
    std::shared_ptr<void> old;
    {
        Lock lock(systemMutex());
        if (Window* w = findLocked(window)) {
            old = std::move(w->data);
            w->data = std::move(data);
        }
    }
}

std::shared_ptr<void> windowData(HWND window) {
    Lock lock(systemMutex());
    Window* w = findLocked(window);
    return w ? w->data : nullptr;
}

bool beginModal(HWND owner) {
    HWND root = nullptr;
    {
        Lock lock(systemMutex());
        Window* w = findLocked(owner);
        if (!w) return false;
        root = rootOf(w)->handle;
    }
    // EnableWindow returns whether the window was disabled before, so FALSE means this call did
    // it. A nested modal loop on the same owner gets false, and its endModal leaves the owner
    // disabled.
    return EnableWindow(root, FALSE) == FALSE;
}

void endModal(HWND owner, bool disabledHere) {
    Lock lock(systemMutex());
    Window* w = findLocked(owner);
    if (!w) return;
    Window* root = rootOf(w);
    const HWND handle = root->handle;
    if (disabledHere) {
        lock.unlock();
        EnableWindow(handle, TRUE);
        lock.lock();
    }
    // The window may have gone while the lock was released, so it is looked up again by the saved
    // handle.
    if ((root = findLocked(handle)) != nullptr && root->visible) activateLocked(lock, root);
}

} // namespace platform::layer
