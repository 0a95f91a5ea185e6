#include "platform/window/controls/look.h"

#include <string>

namespace platform::controls {

namespace {

// The text as shown: "&x" becomes "x", "&&" a single '&'.
std::string withoutPrefix(const char* text) {
    std::string shown;
    for (const char* p = text; *p; ++p) {
        if (*p == '&' && p[1]) ++p;
        shown += *p;
    }
    return shown;
}

} // namespace

void drawLabel(HDC dc, const RECT& rect, const char* text, UINT align, bool centre, Shade back,
               Shade fore, bool noPrefix) {
    FillRect(dc, &rect, shadeBrush(back));
    const char* given = text ? text : "";
    const std::string shown = noPrefix ? std::string(given) : withoutPrefix(given);
    if (shown.empty()) return;
    SIZE size{};
    GetTextExtentPoint32A(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
    int x = rect.left;
    if (align == TA_CENTER)
        x = (rect.left + rect.right - size.cx) / 2;
    else if (align == TA_RIGHT)
        x = rect.right - size.cx;
    if (x < rect.left) x = rect.left;
    const int y = centre ? (rect.top + rect.bottom - size.cy) / 2 : rect.top;
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, shade(back));
    SetTextColor(dc, shade(fore));
    TextOutA(dc, x, y < rect.top ? rect.top : y, shown.c_str(), static_cast<int>(shown.size()));
}

} // namespace platform::controls
