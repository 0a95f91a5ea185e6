/*
 * Paints one line of text over a filled background and reports the box it took, so that a caller
 * can place a mark around it. The text is measured in the DC's current font first, because the
 * position and the returned box both follow from that size.
 */
#include "platform/window/controls/look.h"

#include "platform/window/layer.h"

#include <string>

namespace platform::controls {

RECT drawLabel(HDC dc, const RECT& rect, const char* text, UINT align, bool centre, Shade back,
               Shade fore, bool noPrefix) {
    FillRect(dc, &rect, shadeBrush(back));
    const char* given = text ? text : "";
    int access = -1;
    const std::string shown = noPrefix ? std::string(given) : layer::accessLabel(given, &access);
    if (shown.empty()) return RECT{};
    SIZE size{};
    GetTextExtentPoint32A(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
    int x = rect.left;
    if (align == TA_CENTER)
        x = (rect.left + rect.right - size.cx) / 2;
    else if (align == TA_RIGHT)
        x = rect.right - size.cx;
    // Centred or right-aligned text wider than rect starts at its left edge: with rect 0 to 50 and
    // a width of 70, centring gives -10, raised to 0.
    if (x < rect.left) x = rect.left;
    const int y = centre ? (rect.top + rect.bottom - size.cy) / 2 : rect.top;
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, shade(back));
    SetTextColor(dc, shade(fore));
    const int top = y < rect.top ? rect.top : y;
    TextOutA(dc, x, top, shown.c_str(), static_cast<int>(shown.size()));
    layer::underlineAccessLetter(dc, x, top, shown, access, shade(fore));
    return RECT{x, top, x + size.cx, top + size.cy};
}

} // namespace platform::controls
