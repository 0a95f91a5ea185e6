// The scroll requests (SB_* codes) of the controls and viewers that scroll by rows.
#include "platform/window/controls/controls.h"

namespace platform::controls {

std::optional<int> scrolledTop(WPARAM request, int top, int page, int bottom) {
    switch (LOWORD(request)) {
    case SB_LINEUP:
        return top - 1;
    case SB_LINEDOWN:
        return top + 1;
    case SB_PAGEUP:
        return top - page;
    case SB_PAGEDOWN:
        return top + page;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        return HIWORD(request);
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        return bottom;
    }
    return std::nullopt;
}

} // namespace platform::controls
