// A dialog larger than the screen (the file dialog in a small terminal) would hide some of
// its controls past the screen's edge, where Tab still reaches them: the dialog is moved so
// that the focused control is on the screen, no further than that takes. A dialog whose
// focused control is in view stays where it is (where the user put it), unless the screen
// itself changed.
#include "platform/window/dialogs/dialog.h"

namespace platform::dialogs {

namespace {

// The move along one axis that brings item [itemStart, itemEnd) onto the screen [0, screen)
// while the dialog [start, end) keeps as much of the screen covered as it can: wholly on it
// when it fits, else from edge to edge. None for an item in view, unless always.
int shiftIntoView(int start, int end, int itemStart, int itemEnd, int screen, bool always) {
    if (!always && itemStart >= 0 && itemEnd <= screen) return 0;
    int shift = 0;
    if (end - start <= screen) {
        if (start < 0) shift = -start;
        if (end > screen) shift = screen - end;
    } else {
        if (start > 0) shift = -start;
        if (end < screen) shift = screen - end;
    }
    if (itemEnd + shift > screen) shift = screen - itemEnd;
    if (itemStart + shift < 0) shift = -itemStart;
    return shift;
}

} // namespace

void keepFocusInView(HWND dialog, bool screenChanged) {
    const HWND item = itemHolding(dialog, GetFocus());
    if (!item) return;
    RECT outer, inner;
    GetWindowRect(dialog, &outer);
    GetWindowRect(item, &inner);
    const int dx = shiftIntoView(outer.left, outer.right, inner.left, inner.right,
                                 GetSystemMetrics(SM_CXSCREEN), screenChanged);
    const int dy = shiftIntoView(outer.top, outer.bottom, inner.top, inner.bottom,
                                 GetSystemMetrics(SM_CYSCREEN), screenChanged);
    if (dx || dy)
        MoveWindow(dialog, outer.left + dx, outer.top + dy, outer.right - outer.left,
                   outer.bottom - outer.top, TRUE);
}

} // namespace platform::dialogs
