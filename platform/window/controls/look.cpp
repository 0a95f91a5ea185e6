#include "platform/window/controls/look.h"

#include "platform/window/layer.h"

#include <algorithm>

namespace platform::controls {

COLORREF shade(Shade which) {
    const layer::ColorScheme& c = layer::colors();
    switch (which) {
    case Shade::Face:
        return c.face;
    case Shade::FaceText:
        return c.faceText;
    case Shade::Window:
        return c.window;
    case Shade::WindowText:
        return c.windowText;
    case Shade::Highlight:
        return c.highlight;
    case Shade::HighlightText:
        return c.highlightText;
    case Shade::GrayText:
        return c.grayText;
    case Shade::Frame:
        return c.frame;
    }
    return c.face;
}

HBRUSH shadeBrush(Shade which) {
    // One brush per shade for the whole run; the scheme does not change while it runs.
    static const HBRUSH brushes[] = {
        CreateSolidBrush(shade(Shade::Face)),      CreateSolidBrush(shade(Shade::FaceText)),
        CreateSolidBrush(shade(Shade::Window)),    CreateSolidBrush(shade(Shade::WindowText)),
        CreateSolidBrush(shade(Shade::Highlight)), CreateSolidBrush(shade(Shade::HighlightText)),
        CreateSolidBrush(shade(Shade::GrayText)),  CreateSolidBrush(shade(Shade::Frame))};
    return brushes[static_cast<int>(which)];
}

void drawFrame(HDC dc, const RECT& rect) {
    layer::drawFrame(dc, rect, layer::colors().frame);
}

void drawFocusMark(HDC dc, const RECT& rect, Shade ink) {
    layer::drawFocusMark(dc, rect, shade(ink));
}

void placeCaret(HWND window, const RECT& rect) {
    layer::placeCaret(window, rect);
}

void drawButton(HDC dc, const RECT& rect, const char* text, const ButtonLook& look) {
    FillRect(dc, &rect, shadeBrush(Shade::Face));
    // The label a little lower and to the right while pushed, as a pressed key looks.
    RECT label = inset(rect, 1);
    if (look.pushed) {
        ++label.left;
        ++label.top;
    }
    const Shade ink = look.enabled ? Shade::FaceText : Shade::GrayText;
    const RECT shown = drawLabel(dc, label, text, TA_CENTER, true, Shade::Face, ink);
    drawFrame(dc, rect);
    const int border = look.isDefault ? 2 : 1;
    if (look.isDefault) drawFrame(dc, inset(rect, 1));
    if (!look.focused) return;
    // Around the label with room to spare, which on a display of character cells is the cell
    // on either side of it; never on the border, so that the border stays as deep as it is.
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    const RECT inside = inset(rect, border + 1);
    const int spare = std::max(1, static_cast<int>(metrics.tmAveCharWidth));
    RECT mark{std::max(inside.left, shown.left - spare), std::max(inside.top, shown.top - 1),
              std::min(inside.right, shown.right + spare),
              std::min(inside.bottom, shown.bottom + 1)};
    if (shown.right <= shown.left) mark = inside;
    if (mark.right - mark.left >= 3 && mark.bottom - mark.top >= 3) drawFocusMark(dc, mark, ink);
}

} // namespace platform::controls
