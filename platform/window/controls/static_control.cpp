// "STATIC": a text that the user cannot change, left, centred or right (SS_*), broken into
// lines where it is wider than the control. A WS_BORDER frame is the window system's.
#include "platform/window/controls/controls.h"
#include "platform/window/controls/look.h"
#include "platform/window/controls/window_data.h"

#include <string>

namespace platform::controls {

namespace {

struct StaticState {
    HFONT font = nullptr;
};

// The text and style are read from the window at each paint, so the state holds nothing but the
// font.
void paint(HWND window, StaticState& state) {
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(window, &ps);
    // Must come before lineHeight and wrapText, which measure in the font the DC holds.
    if (state.font) SelectObject(dc, state.font);
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    RECT rect;
    GetClientRect(window, &rect);
    FillRect(dc, &rect, shadeBrush(Shade::Face));
    std::string text(static_cast<size_t>(GetWindowTextLengthA(window)), '\0');
    // The extra 1 is room for the terminating null, which falls on the string's own.
    GetWindowTextA(window, text.data(), static_cast<int>(text.size()) + 1);
    // The two low style bits decide the alignment; a value that is neither centre nor right is
    // drawn from the left.
    const UINT align = (style & 3) == SS_CENTER  ? TA_CENTER
                       : (style & 3) == SS_RIGHT ? TA_RIGHT
                                                 : TA_LEFT;
    const int height = lineHeight(dc);
    for (const std::string& line : wrapText(dc, text, rect.right - rect.left)) {
        // rect.top walks down as lines are drawn. With a height of 16 and a bottom of 40, lines
        // start at 0, 16 and 32; the next would start at 48 and ends the loop.
        if (rect.top >= rect.bottom) break;
        RECT row{rect.left, rect.top, rect.right, rect.top + height};
        drawLabel(dc, row, line.c_str(), align, false, Shade::Face, Shade::FaceText,
                  style & SS_NOPREFIX);
        rect.top += height;
    }
    EndPaint(window, &ps);
}

} // namespace

LRESULT CALLBACK staticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        attachState<StaticState>(window);
        return 0;
    }
    const auto state = stateOf<StaticState>(window);
    // Until WM_CREATE has attached the state, messages get the default handling.
    if (!state) return DefWindowProcA(window, message, wParam, lParam);
    if (LRESULT answer = 0; fontMessage(window, message, wParam, lParam, state->font, &answer))
        return answer;
    switch (message) {
    case WM_SETTEXT: {
        // The default handler stores the new text, so it runs before the repaint is asked for; its
        // result is what the sender gets.
        const LRESULT done = DefWindowProcA(window, message, wParam, lParam);
        InvalidateRect(window, nullptr, TRUE);
        return done;
    }
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_PAINT:
        paint(window, *state);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace platform::controls
