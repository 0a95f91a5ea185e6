// The font a control draws in, as its parent gives it.
#include "platform/window/controls/controls.h"

namespace platform::controls {

bool fontMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, HFONT& font,
                 LRESULT* result) {
    if (message == WM_SETFONT) {
        font = reinterpret_cast<HFONT>(wParam);
        if (lParam) InvalidateRect(window, nullptr, TRUE);
        *result = 0;
        return true;
    }
    if (message == WM_GETFONT) {
        *result = reinterpret_cast<LRESULT>(font);
        return true;
    }
    return false;
}

} // namespace platform::controls
