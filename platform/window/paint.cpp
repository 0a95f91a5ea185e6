/*
 * Records what must be painted again and hands it out. Each window has one update rectangle in
 * client coordinates, which invalidation enlarges and BeginPaint takes and clears; a separate
 * flag, frameDirty, covers the frame. No paint message is ever queued here: nextPaintLocked
 * searches the windows for one with an update area when a thread has nothing better to do. The
 * drawing calls also put an open menu list back on top of what was painted or scrolled.
 */
#include "platform/window/system.h"

using namespace platform::win;

namespace platform::win {

void invalidateLocked(Window* w, const Rect& clientRect, bool erase) {
    const Rect area = intersect(clientRect, clientRectLocked(w));
    if (area.empty()) return;
    // One rectangle has to cover both areas, so the corners (0, 0, 10, 10) and (90, 90, 100, 100)
    // together mark (0, 0, 100, 100).
    w->update = unite(w->update, area);
    w->erase = w->erase || erase;
    // What lies under the children is theirs to paint again, after the parent.
    for (Window* child : w->children) {
        if (!child->visible) continue;
        const Rect over = intersect(area, child->rect);
        if (over.empty()) continue;
        child->frameDirty = true;
        // Moves the overlap from the parent's client coordinates to the child's: x = 50 with the
        // child at 40 and its client area 2 further in becomes 8.
        const Rect client = layoutOf(*child).client;
        invalidateLocked(
            child, offset(over, -child->rect.left - client.left, -child->rect.top - client.top),
            erase);
    }
    w->queue->wake.notify_all();
}

// Marks hidden windows as well; visitLocked passes them over until they are shown.
void invalidateAllLocked(Window* w, bool erase) {
    w->frameDirty = true;
    w->update = clientRectLocked(w);
    w->erase = w->erase || erase;
    for (Window* child : w->children)
        invalidateAllLocked(child, erase);
    w->queue->wake.notify_all();
}

namespace {

// Searches parent before children, so that a parent paints first. Dirty frames are drawn on the
// way, also outside the filter, and a hidden window ends the search of its whole branch.
Window* visitLocked(Window* w, Window* filter, bool inside) {
    if (!w->visible) return nullptr;
    inside = inside || w == filter;
    if (w->frameDirty) drawFrameLocked(w);
    if (!w->update.empty() && (!filter || inside)) return w;
    for (Window* child : w->children)
        if (Window* found = visitLocked(child, filter, inside)) return found;
    return nullptr;
}

} // namespace

Window* nextPaintLocked(ThreadQueue* queue, Window* filter) {
    for (Window* top : sys().topLevels)
        if (top->queue.get() == queue)
            if (Window* found = visitLocked(top, filter, false)) return found;
    return nullptr;
}

} // namespace platform::win

BOOL InvalidateRect(HWND window, LPCRECT rect, BOOL erase) {
    Lock lock(systemMutex());
    if (!window) {
        for (Window* top : sys().topLevels)
            invalidateAllLocked(top, erase);
        return TRUE;
    }
    Window* w = findLocked(window);
    if (!w) return FALSE;
    invalidateLocked(w, rect ? toRect(*rect) : clientRectLocked(w), erase != 0);
    return TRUE;
}

BOOL ValidateRect(HWND window, LPCRECT rect) {
    Lock lock(systemMutex());
    Window* w = findLocked(window);
    if (!w) return FALSE;
    // The update area is one rectangle: a band validated across its whole width shrinks it.
    Rect& u = w->update;
    if (!rect) {
        u = {};
    } else {
        const Rect r = toRect(*rect);
        if (r.left <= u.left && r.right >= u.right) {
            // With an update area from 0 to 100 down, validating 0 to 30 leaves 30 to 100. A band
            // in the middle touches neither edge and changes nothing.
            if (r.top <= u.top && r.bottom > u.top) u.top = r.bottom;
            if (r.bottom >= u.bottom && r.top < u.bottom) u.bottom = r.top;
        }
    }
    if (u.empty()) {
        u = {};
        w->erase = false;
    }
    return TRUE;
}

HDC BeginPaint(HWND window, LPPAINTSTRUCT paint) {
    if (!paint) return nullptr;
    Lock lock(systemMutex());
    Window* w = findLocked(window);
    if (!w) return nullptr;
    *paint = PAINTSTRUCT{};
    const Rect area = w->update;
    const bool erase = w->erase;
    // Cleared before WM_ERASEBKGND is sent, so that an area invalidated by the handler stays
    // marked for the next paint.
    w->update = {};
    w->erase = false;
    if (w->frameDirty) drawFrameLocked(w);
    HDC dc = createDcLocked(window, area);
    paint->hdc = dc;
    paint->rcPaint = toRECT(area);
    paint->fErase = FALSE;
    // A handler that returns 0 has not erased, and fErase leaves that to the painter. The lock is
    // released during the send and the window may be destroyed, so w is not used afterwards.
    if (erase && !area.empty())
        paint->fErase =
            sendLocked(lock, window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
    Lock lock(systemMutex());
    if (paint) releaseDcLocked(paint->hdc);
    if (Window* w = findLocked(window))
        if (menuTrackingLocked(rootOf(w))) drawMenuPopupLocked(rootOf(w));
    return TRUE;
}

// Sends WM_PAINT straight to the window procedure, ahead of anything queued. A hidden window keeps
// its update area for later.
BOOL UpdateWindow(HWND window) {
    Lock lock(systemMutex());
    Window* w = findLocked(window);
    if (!w) return FALSE;
    if (w->frameDirty && isVisibleLocked(w)) drawFrameLocked(w);
    if (!w->update.empty() && isVisibleLocked(w)) sendLocked(lock, window, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL ScrollWindow(HWND window, int dx, int dy, LPCRECT scrollRect, LPCRECT clipRect) {
    Lock lock(systemMutex());
    Window* w = findLocked(window);
    if (!w) return FALSE;
    const Rect client = clientRectLocked(w);
    const Rect area = scrollRect ? intersect(toRect(*scrollRect), client) : client;
    const Rect clip = clipRect ? intersect(toRect(*clipRect), client) : client;
    if (area.empty()) return TRUE;
    Window* root = rootOf(w);
    if (isVisibleLocked(w)) {
        const POINT o = surfaceOriginLocked(w);
        const Rect c = layoutOf(*w).client;
        const int ox = o.x + c.left, oy = o.y + c.top;
        // Moves pixels only within the clip and the visible part of the client area, both in
        // surface coordinates.
        const Rect moved = intersect(offset(clip, ox, oy), visibleClientLocked(w));
        root->surface->scroll(offset(area, ox, oy), dx, dy, moved);
        noteDrawnLocked(root, moved);
    }
    // Pixels not yet painted moved with the rest; what the move uncovered is new.
    if (!scrollRect && !w->update.empty()) w->update = intersect(offset(w->update, dx, dy), client);
    // Content moved down by 10 in an area from 0 to 100 uncovers 0 to 10; moved up by 10, it
    // uncovers 90 to 100. These strips are added after the old update area was shifted, or they
    // would be shifted with it.
    const Rect target = intersect(area, clip);
    if (dy > 0)
        invalidateLocked(w, intersect(target, {area.left, area.top, area.right, area.top + dy}),
                         true);
    if (dy < 0)
        invalidateLocked(
            w, intersect(target, {area.left, area.bottom + dy, area.right, area.bottom}), true);
    if (dx > 0)
        invalidateLocked(w, intersect(target, {area.left, area.top, area.left + dx, area.bottom}),
                         true);
    if (dx < 0)
        invalidateLocked(w, intersect(target, {area.right + dx, area.top, area.right, area.bottom}),
                         true);
    // Children move along only when the whole client area is scrolled.
    if (!scrollRect)
        for (Window* child : w->children) {
            child->rect = offset(child->rect, dx, dy);
            child->frameDirty = true;
        }
    if (menuTrackingLocked(root)) drawMenuPopupLocked(root);
    return TRUE;
}
