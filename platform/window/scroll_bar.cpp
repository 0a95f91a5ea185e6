/*
 * Draws scroll bars and turns mouse and key input into WM_HSCROLL and WM_VSCROLL, for a window's
 * own two bars as well as for the scroll bar control. Range and position are kept in the window's
 * bars array, and all drawing and hit testing start from the geometry computed from them. User
 * input does not change the position here: the window is told and has to call SetScrollPos. A
 * press stores the part in sys() as the capture, which later moves and the release go by.
 */
#include "platform/window/layer.h"
#include "platform/window/system.h"

#include <algorithm>

namespace platform::win {

namespace {

bool verticalBar(const Window* w, int bar) {
    return bar == SB_VERT || (bar == SB_CTL && (w->style & SBS_VERT));
}

// The parts along a bar: arrows as long as the bar is thick, a square thumb in the track.
struct BarGeometry {
    Rect rect;
    bool vertical = false;
    int length = 0, arrow = 0, thumbStart = 0, thumb = 0;
};

// Computes the parts afresh from the bar's size and range. At length 200 and thickness 16, arrows
// and thumb are 16 and the track 168; position 50 of 0 to 100 puts the thumb at 16 + 50 * 152 /
// 100 = 92.
BarGeometry geometryLocked(const Window* w, int bar) {
    BarGeometry g;
    g.rect = barRectLocked(w, bar);
    g.vertical = verticalBar(w, bar);
    g.length = g.vertical ? g.rect.height() : g.rect.width();
    const int thick = g.vertical ? g.rect.width() : g.rect.height();
    // On a short bar the arrows share the length: 20 long and 16 thick gives two arrows of 10 and
    // no track.
    g.arrow = std::min(thick, g.length / 2);
    const int track = g.length - 2 * g.arrow;
    const ScrollBar& s = w->bars[bar];
    // Without a range, or without room for it, the thumb stays 0, which the other functions read
    // as no thumb.
    if (s.max > s.min && track >= g.arrow && g.arrow > 0) {
        g.thumb = g.arrow;
        // The product is formed in 64 bits, since a large range times the track length could
        // overflow an int.
        g.thumbStart = g.arrow + static_cast<int>(static_cast<long long>(s.pos - s.min) *
                                                  (track - g.thumb) / (s.max - s.min));
    }
    return g;
}

Rect partRect(const BarGeometry& g, int from, int to) {
    if (g.vertical) return {g.rect.left, g.rect.top + from, g.rect.right, g.rect.top + to};
    return {g.rect.left + from, g.rect.top, g.rect.left + to, g.rect.bottom};
}

// Tests the parts from the start of the bar to its end, so each comparison relies on the ones
// before. With no thumb the track does not react.
BarPart partAt(const BarGeometry& g, POINT p) {
    if (!contains(g.rect, p)) return BarNone;
    const int along = g.vertical ? p.y - g.rect.top : p.x - g.rect.left;
    if (along < g.arrow) return BarArrowLess;
    if (along >= g.length - g.arrow) return BarArrowMore;
    if (g.thumb == 0) return BarNone;
    if (along < g.thumbStart) return BarPageLess;
    if (along < g.thumbStart + g.thumb) return BarThumb;
    return BarPageMore;
}

// Tells the window (or the control's parent) what the user did with the bar.
void notifyLocked(Lock& lock, Window* w, int bar, int code, int pos) {
    const UINT message = verticalBar(w, bar) ? WM_VSCROLL : WM_HSCROLL;
    const WPARAM wParam = MAKELONG(code, pos);
    if (bar == SB_CTL) {
        if (w->parent)
            sendLocked(lock, w->parent->handle, message, wParam,
                       reinterpret_cast<LPARAM>(w->handle));
    } else {
        sendLocked(lock, w->handle, message, wParam, 0);
    }
}

// The reverse of geometryLocked: in the same bar of 200, pointer 96 with a grab of 4 gives 96 - 4
// - 16 = 76, and 76 * 100 / 152 = 50. Clamping keeps a pointer beyond the track at the nearest
// end.
int posFromPoint(const Window* w, int bar, const BarGeometry& g, POINT p, int grab) {
    const ScrollBar& s = w->bars[bar];
    const int track = g.length - 2 * g.arrow - g.thumb;
    if (track <= 0) return s.pos;
    const int along = (g.vertical ? p.y - g.rect.top : p.x - g.rect.left) - grab - g.arrow;
    const int clamped = std::clamp(along, 0, track);
    return s.min + static_cast<int>(static_cast<long long>(clamped) * (s.max - s.min) / track);
}

// Distance from the thumb's start to the point where it was taken, so that the thumb does not jump
// under the pointer.
int grabOffset = 0;
// The last position reported during a drag, used to leave out repeats. One value is enough, as
// there is one capture at a time.
int trackedPos = 0;

// Checks bar before it is used as an index into the bars, and accepts SB_CTL only for a window of
// the scroll bar class.
Window* barWindowLocked(HWND window, int bar) {
    Window* w = findLocked(window);
    if (!w || bar < SB_HORZ || bar > SB_CTL) return nullptr;
    if (bar == SB_CTL && w->windowClass->name != "SCROLLBAR") return nullptr;
    return w;
}

void redrawLocked(Window* w, int bar) {
    if (isVisibleLocked(w) && !barRectLocked(w, bar).empty()) drawBarLocked(w, bar);
}

// Passes on the vertical bar of a window that is not a child and has a surface.
void tellSurfaceLocked(Window* w, int bar) {
    if (bar == SB_VERT && !w->isChild() && w->surface)
        w->surface->setVerticalScroll(w->bars[bar].max, w->bars[bar].pos);
}

} // namespace

// In the window's own coordinates; drawing has to add the surface origin.
Rect barRectLocked(const Window* w, int bar) {
    if (bar == SB_CTL) return {0, 0, w->rect.width(), w->rect.height()};
    const Layout l = layoutOf(*w);
    return bar == SB_VERT ? l.vbar : l.hbar;
}

void drawBarLocked(Window* w, int bar) {
    const BarGeometry g = geometryLocked(w, bar);
    if (g.rect.empty()) return;
    const POINT o = surfaceOriginLocked(w);
    Surface* surface = rootOf(w)->surface.get();
    const Rect clip = visibleWindowLocked(w);
    const auto& c = layer::colors();
    const bool enabled = w->bars[bar].max > w->bars[bar].min && !(w->style & WS_DISABLED);
    const Color arrowColor = enabled ? c.faceText : c.grayText;
    auto draw = [&](const Rect& r, Glyph glyph, Color fg) {
        if (!r.empty()) surface->drawGlyph(offset(r, o.x, o.y), glyph, fg, c.face, clip);
    };
    draw(partRect(g, 0, g.arrow), g.vertical ? Glyph::ArrowUp : Glyph::ArrowLeft, arrowColor);
    // The track is drawn over its full length first, and the thumb on top of it.
    draw(partRect(g, g.arrow, g.length - g.arrow), Glyph::ScrollTrack, c.faceText);
    draw(partRect(g, g.length - g.arrow, g.length),
         g.vertical ? Glyph::ArrowDown : Glyph::ArrowRight, arrowColor);
    if (g.thumb > 0)
        draw(partRect(g, g.thumbStart, g.thumbStart + g.thumb), Glyph::ScrollThumb, c.faceText);
    // Tells the menu code, so that pixels it saved under an open list are not put back over a
    // newer bar.
    noteDrawnLocked(rootOf(w), intersect(offset(g.rect, o.x, o.y), clip));
}

void barMouseDownLocked(Lock& lock, Window* w, int bar, POINT p) {
    const BarGeometry g = geometryLocked(w, bar);
    const BarPart part = partAt(g, p);
    if (part == BarNone || (w->style & WS_DISABLED)) return;
    // Set before the window is told, because its procedure runs during that call and may already
    // look at the capture.
    sys().capture = w;
    sys().captureBar = bar;
    sys().capturePart = part;
    switch (part) {
    case BarArrowLess:
        notifyLocked(lock, w, bar, SB_LINEUP, 0);
        break;
    case BarArrowMore:
        notifyLocked(lock, w, bar, SB_LINEDOWN, 0);
        break;
    case BarPageLess:
        notifyLocked(lock, w, bar, SB_PAGEUP, 0);
        break;
    case BarPageMore:
        notifyLocked(lock, w, bar, SB_PAGEDOWN, 0);
        break;
    case BarThumb:
        // Pressing the thumb sends nothing yet: it notes where the drag starts, and
        // barMouseMoveLocked reports the changes.
        grabOffset = (g.vertical ? p.y - g.rect.top : p.x - g.rect.left) - g.thumbStart;
        trackedPos = w->bars[bar].pos;
        break;
    case BarNone:
        break;
    }
}

void barMouseMoveLocked(Lock& lock, POINT p) {
    Window* w = sys().capture;
    const int bar = sys().captureBar;
    if (!w || bar < 0 || sys().capturePart != BarThumb) return;
    const int pos = posFromPoint(w, bar, geometryLocked(w, bar), p, grabOffset);
    if (pos == trackedPos) return;
    trackedPos = pos;
    notifyLocked(lock, w, bar, SB_THUMBTRACK, pos);
}

void barMouseUpLocked(Lock& lock, POINT p) {
    Window* w = sys().capture;
    const int bar = sys().captureBar;
    const int part = sys().capturePart;
    // The capture is cleared before any message goes out, so handlers that run meanwhile find the
    // drag over.
    sys().capture = nullptr;
    sys().captureBar = -1;
    if (!w || bar < 0) return;
    const HWND handle = w->handle;
    if (part == BarThumb) {
        trackedPos = posFromPoint(w, bar, geometryLocked(w, bar), p, grabOffset);
        notifyLocked(lock, w, bar, SB_THUMBPOSITION, trackedPos);
    }
    // The handler of the first message may have destroyed the window, so it is looked up again by
    // handle.
    if ((w = findLocked(handle)) != nullptr) notifyLocked(lock, w, bar, SB_ENDSCROLL, 0);
}

// The scroll bar control: a bar filling its window, also worked with the keyboard.
LRESULT CALLBACK scrollBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(window, &ps);
        {
            // The inner block ends the lock before EndPaint, which takes it itself.
            Lock lock(systemMutex());
            if (Window* w = findLocked(window); w && isVisibleLocked(w)) drawBarLocked(w, SB_CTL);
        }
        EndPaint(window, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        Lock lock(systemMutex());
        if (Window* w = findLocked(window))
            barMouseDownLocked(lock, w, SB_CTL, POINT{LOWORD(lParam), HIWORD(lParam)});
        return 0;
    }
    case WM_KEYDOWN: {
        int code = -1;
        switch (wParam) {
        case VK_UP:
        case VK_LEFT:
            code = SB_LINEUP;
            break;
        case VK_DOWN:
        case VK_RIGHT:
            code = SB_LINEDOWN;
            break;
        case VK_PRIOR:
            code = SB_PAGEUP;
            break;
        case VK_NEXT:
            code = SB_PAGEDOWN;
            break;
        case VK_HOME:
            code = SB_TOP;
            break;
        case VK_END:
            code = SB_BOTTOM;
            break;
        default:
            return 0;
        }
        Lock lock(systemMutex());
        if (Window* w = findLocked(window)) {
            notifyLocked(lock, w, SB_CTL, code, 0);
            // A key press is a complete action, so the end is reported at once, if the window
            // still exists.
            if ((w = findLocked(window)) != nullptr) notifyLocked(lock, w, SB_CTL, SB_ENDSCROLL, 0);
        }
        return 0;
    }
    case WM_GETDLGCODE:
        // Asks a dialog to leave the arrow keys to the bar instead of moving the focus with them.
        return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace platform::win

using namespace platform::win;

BOOL SetScrollRange(HWND window, int bar, int minPos, int maxPos, BOOL redraw) {
    Lock lock(systemMutex());
    Window* w = barWindowLocked(window, bar);
    if (!w) return FALSE;
    ScrollBar& s = w->bars[bar];
    const bool hadRange = s.max > s.min;
    s.min = minPos;
    // A maximum below the minimum is raised to it: 10 to 5 becomes 10 to 10, an empty range
    // without a thumb. The position is then moved into the new range.
    s.max = std::max(minPos, maxPos);
    s.pos = std::clamp(s.pos, s.min, s.max);
    tellSurfaceLocked(w, bar);
    // A bar that gains or loses its range changes its look (thumb, arrows enabled), which the
    // platform shows at once, as it shows or hides a window's bar, whatever redraw asks.
    if (redraw || hadRange != (s.max > s.min)) redrawLocked(w, bar);
    return TRUE;
}

// Returns the position before the change, and 0 also when there is no such bar. A position outside
// the range is moved to its nearest end: 120 in 0 to 100 becomes 100.
int SetScrollPos(HWND window, int bar, int pos, BOOL redraw) {
    Lock lock(systemMutex());
    Window* w = barWindowLocked(window, bar);
    if (!w) return 0;
    ScrollBar& s = w->bars[bar];
    const int old = s.pos;
    s.pos = std::clamp(pos, s.min, s.max);
    tellSurfaceLocked(w, bar);
    if (redraw) redrawLocked(w, bar);
    return old;
}

int GetScrollPos(HWND window, int bar) {
    Lock lock(systemMutex());
    Window* w = barWindowLocked(window, bar);
    return w ? w->bars[bar].pos : 0;
}

BOOL GetScrollRange(HWND window, int bar, int* minPos, int* maxPos) {
    Lock lock(systemMutex());
    Window* w = barWindowLocked(window, bar);
    if (!w || !minPos || !maxPos) return FALSE;
    *minPos = w->bars[bar].min;
    *maxPos = w->bars[bar].max;
    return TRUE;
}
