// A template sized for the platform's narrow proportional letters cuts a label on a display
// whose characters are wider (the terminal's cells: "file name" in 30 dialog units shows as
// "file"). A left-aligned label of one line that the dialog font draws wider than its box is
// widened into the free room to its right, up to the next item beside it or the dialog's
// edge, so that it shows whole wherever there is room; one that fits is left as it is.
#include "platform/window/dialogs/dialog.h"
#include "platform/window/layer.h"

#include <algorithm>
#include <string>
#include <strings.h>

namespace platform::dialogs {

namespace {

int lineHeightOf(HDC dc) {
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    return metrics.tmHeight + metrics.tmExternalLeading;
}

// The width the label's text takes, or 0 when it is not a label of one line.
int oneLineWidth(HDC dc, const DLGITEMRES& item, const RECT& place) {
    if (strcasecmp(item.className, "STATIC") != 0 || !item.text || (item.style & 3) != SS_LEFT)
        return 0;
    const std::string text = (item.style & SS_NOPREFIX) ? std::string(item.text)
                                                        : layer::accessLabel(item.text, nullptr);
    if (text.empty() || text.find('\n') != std::string::npos) return 0;
    if (place.bottom - place.top >= 2 * lineHeightOf(dc)) return 0;
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

bool besideEachOther(const RECT& a, const RECT& b) {
    return a.top < b.bottom && b.top < a.bottom;
}

} // namespace

void widenCutLabels(HWND dialog, HFONT font, const DLGTEMPLATERES& dialogTemplate,
                    const std::vector<HWND>& items, const std::vector<RECT>& places,
                    int clientWidth) {
    const HDC dc = GetDC(dialog);
    SelectObject(dc, font);
    for (size_t i = 0; i < items.size() && i < places.size(); ++i) {
        const RECT& place = places[i];
        const int wanted = oneLineWidth(dc, dialogTemplate.items[i], place);
        if (wanted <= place.right - place.left) continue;
        int right = clientWidth;
        for (size_t j = 0; j < places.size(); ++j)
            if (j != i && places[j].left >= place.right && besideEachOther(place, places[j]))
                right = std::min(right, static_cast<int>(places[j].left));
        const int width = std::min(wanted, right - static_cast<int>(place.left));
        if (width > place.right - place.left)
            MoveWindow(items[i], place.left, place.top, width, place.bottom - place.top, FALSE);
    }
    ReleaseDC(dialog, dc);
}

} // namespace platform::dialogs
