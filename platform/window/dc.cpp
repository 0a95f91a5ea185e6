/*
 * Keeps the device contexts by handle and carries out the drawing and measuring calls made on
 * them. Each public call takes the system mutex and then works through the functions ending in
 * Locked, which expect it to be held. Drawing turns client coordinates into those of the root
 * window's surface through dcTargetLocked, while measuring needs just the context's font.
 * Attributes set on a context stay until they are changed or the context is released.
 */
#include "platform/window/system.h"

#include <cstring>
#include <utility>

namespace platform::win {

struct DeviceContext {
    HWND window = nullptr; // null: the screen
    Rect clip;             // client coordinates
    HFONT font = nullptr;
    HBRUSH brush = nullptr;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    UINT align = TA_LEFT | TA_TOP;
};

namespace {

// The map is allocated once and never destroyed, so it can still be used while other static
// objects are being torn down at exit.
std::map<HDC, std::unique_ptr<DeviceContext>>& contexts() {
    static auto* instance = new std::map<HDC, std::unique_ptr<DeviceContext>>;
    return *instance;
}

// A handle is looked up in the map before it is used as a context, so one that is not listed gives
// null and is not dereferenced.
DeviceContext* findDcLocked(HDC dc) {
    const auto found = contexts().find(dc);
    return found == contexts().end() ? nullptr : found->second.get();
}

} // namespace

HDC createDcLocked(HWND window, const Rect& clip) {
    auto dc = std::make_unique<DeviceContext>();
    dc->window = window;
    dc->clip = clip;
    dc->font = systemFontHandleLocked();
    // The handle is the context's own address, taken before the move below leaves dc null.
    HDC handle = reinterpret_cast<HDC>(dc.get());
    contexts()[handle] = std::move(dc);
    return handle;
}

void releaseDcLocked(HDC dc) {
    contexts().erase(dc);
}

// Works out where and within what bounds to draw. False means there is nothing to draw on;
// target->dc is filled in before the window is checked, so a caller can tell a hidden or fully
// clipped window (dc set) from an unknown handle (dc untouched).
bool dcTargetLocked(HDC handle, DcTarget* target) {
    DeviceContext* dc = findDcLocked(handle);
    if (!dc) return false;
    target->dc = dc;
    Window* w = findLocked(dc->window);
    if (!w || !isVisibleLocked(w)) return false;
    const POINT o = surfaceOriginLocked(w);
    const Rect c = layoutOf(*w).client;
    target->surface = rootOf(w)->surface.get();
    // The client area's offset is added to the window's place on the surface: with an origin of
    // 100 and a client left of 4, client x 10 lands at 114.
    target->ox = o.x + c.left;
    target->oy = o.y + c.top;
    // The context's clip is in client coordinates and must be shifted to the surface before it is
    // cut to what is visible of the client area.
    target->clip = intersect(offset(dc->clip, target->ox, target->oy), visibleClientLocked(w));
    noteDrawnLocked(rootOf(w), target->clip);
    return !target->clip.empty();
}

std::shared_ptr<Font> dcFontLocked(HDC handle) {
    DeviceContext* dc = findDcLocked(handle);
    return fontLocked(dc ? dc->font : nullptr);
}

} // namespace platform::win

using namespace platform::win;

HDC GetDC(HWND window) {
    Lock lock(systemMutex());
    if (!window) return createDcLocked(nullptr, {});
    Window* w = findLocked(window);
    if (!w) return nullptr;
    // The clip is the client area as it is now; a later change of size does not alter it in this
    // context.
    return createDcLocked(window, clientRectLocked(w));
}

int ReleaseDC(HWND, HDC dc) {
    Lock lock(systemMutex());
    if (!findDcLocked(dc)) return 0;
    releaseDcLocked(dc);
    return 1;
}

int FillRect(HDC dc, LPCRECT rect, HBRUSH brush) {
    if (!rect) return 0;
    Lock lock(systemMutex());
    COLORREF color;
    // A brush that yields no colour paints nothing, which still counts as success when the DC
    // exists.
    if (!brushColorLocked(brush, &color)) return findDcLocked(dc) ? 1 : 0;
    DcTarget t;
    if (!dcTargetLocked(dc, &t)) return t.dc ? 1 : 0;
    t.surface->fillRect(offset(toRect(*rect), t.ox, t.oy), color, t.clip);
    return 1;
}

int GetClipBox(HDC handle, LPRECT rect) {
    if (!rect) return 0;
    Lock lock(systemMutex());
    DeviceContext* dc = findDcLocked(handle);
    if (!dc) return 0;
    *rect = toRECT(dc->clip);
    return dc->clip.empty() ? NULLREGION : SIMPLEREGION;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    Lock lock(systemMutex());
    DeviceContext* dc = findDcLocked(handle);
    GdiObject* o = findObjectLocked(object);
    if (!dc || !o) return nullptr;
    if (o->kind == GdiObject::Font) {
        HGDIOBJ old = dc->font;
        dc->font = static_cast<HFONT>(object);
        return old;
    }
    // Before a brush has been selected the stock white one is reported, which keeps null for
    // failure and gives the caller something to select back.
    HGDIOBJ old = dc->brush ? static_cast<HGDIOBJ>(dc->brush) : stockObjectLocked(WHITE_BRUSH);
    dc->brush = static_cast<HBRUSH>(object);
    return old;
}

BOOL GetTextMetricsA(HDC handle, LPTEXTMETRICA metrics) {
    if (!metrics) return FALSE;
    Lock lock(systemMutex());
    if (!findDcLocked(handle)) return FALSE;
    const platform::FontMetrics& m = dcFontLocked(handle)->metrics();
    *metrics = TEXTMETRICA{};
    metrics->tmHeight = m.height;
    metrics->tmAscent = m.ascent;
    metrics->tmDescent = m.descent;
    metrics->tmInternalLeading = m.internalLeading;
    metrics->tmExternalLeading = m.externalLeading;
    metrics->tmAveCharWidth = m.aveCharWidth;
    metrics->tmMaxCharWidth = m.maxCharWidth;
    metrics->tmWeight = m.weight;
    metrics->tmDigitizedAspectX = 96;
    metrics->tmDigitizedAspectY = 96;
    metrics->tmFirstChar = 32;
    metrics->tmLastChar = 255;
    metrics->tmDefaultChar = '?';
    metrics->tmBreakChar = ' ';
    // TMPF_FIXED_PITCH means the opposite of its name: the bit is set for a font of variable
    // pitch.
    metrics->tmPitchAndFamily = m.fixedPitch ? FF_MODERN : (TMPF_FIXED_PITCH | FF_SWISS);
    metrics->tmCharSet = ANSI_CHARSET;
    return TRUE;
}

namespace {

// Sets one attribute of a DC and returns what it held; failed when there is no such DC.
template <class Value>
Value exchangeAttribute(HDC handle, Value DeviceContext::*attribute, Value value, Value failed) {
    Lock lock(systemMutex());
    DeviceContext* dc = findDcLocked(handle);
    return dc ? std::exchange(dc->*attribute, value) : failed;
}

} // namespace

UINT SetTextAlign(HDC handle, UINT align) {
    return exchangeAttribute<UINT>(handle, &DeviceContext::align, align, GDI_ERROR);
}

COLORREF SetTextColor(HDC handle, COLORREF color) {
    return exchangeAttribute<COLORREF>(handle, &DeviceContext::textColor, color, CLR_INVALID);
}

COLORREF SetBkColor(HDC handle, COLORREF color) {
    return exchangeAttribute<COLORREF>(handle, &DeviceContext::bkColor, color, CLR_INVALID);
}

int SetBkMode(HDC handle, int mode) {
    // 0 can stand for failure because neither mode has that value.
    if (mode != OPAQUE && mode != TRANSPARENT) return 0;
    return exchangeAttribute(handle, &DeviceContext::bkMode, mode, 0);
}

BOOL GetTextExtentPoint32A(HDC handle, LPCSTR text, int length, LPSIZE size) {
    // Null text is accepted with a length of 0; it measures as an empty string, which still gets
    // the font's full height.
    if (!size || (!text && length > 0) || length < 0) return FALSE;
    Lock lock(systemMutex());
    if (!findDcLocked(handle)) return FALSE;
    const auto font = dcFontLocked(handle);
    size->cx = font->textWidth(std::string_view(text ? text : "", static_cast<size_t>(length)));
    size->cy = font->metrics().height;
    return TRUE;
}

BOOL TextOutA(HDC handle, int x, int y, LPCSTR text, int length) {
    if (length < 0 || (!text && length > 0)) return FALSE;
    Lock lock(systemMutex());
    DeviceContext* dc = findDcLocked(handle);
    if (!dc) return FALSE;
    const std::string_view s(text ? text : "", static_cast<size_t>(length));
    const auto font = dcFontLocked(handle);
    const int width = font->textWidth(s);
    // TA_CENTER contains the TA_RIGHT bit, so all its bits are compared, and before the right-hand
    // case. For x 100 and a width of 40 the text starts at 80 when centred and at 60 when
    // right-aligned.
    if ((dc->align & TA_CENTER) == TA_CENTER)
        x -= width / 2;
    else if (dc->align & TA_RIGHT)
        x -= width;
    // TA_BASELINE contains the TA_BOTTOM bit in the same way, so it too is tested first and in
    // full.
    if ((dc->align & TA_BASELINE) == TA_BASELINE)
        y -= font->metrics().ascent;
    else if (dc->align & TA_BOTTOM)
        y -= font->metrics().height;
    DcTarget t;
    // The DC is known to exist by now, so having nowhere visible to draw is not an error.
    if (!dcTargetLocked(handle, &t)) return TRUE;
    t.surface->drawText(t.ox + x, t.oy + y, s, *font, dc->textColor, dc->bkColor,
                        dc->bkMode == OPAQUE, t.clip);
    return TRUE;
}
