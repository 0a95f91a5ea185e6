// Access letters: the '&' that marks one letter of a menu item, button or label, and the
// underline the driver draws under that letter. Menus and controls share these, so that
// an access letter reads and looks the same everywhere.
#include "platform/window/layer.h"
#include "platform/window/system.h"

namespace platform::win {

void underlineAccessLocked(Surface& surface, int x, int y, std::string_view shown, int index,
                           const Font& font, Color color, const Rect& clip) {
    if (index < 0 || static_cast<size_t>(index) >= shown.size()) return;
    const size_t at = static_cast<size_t>(index);
    surface.underline(x + font.textWidth(shown.substr(0, at)), y,
                      font.textWidth(shown.substr(at, 1)), font, color, clip);
}

} // namespace platform::win

namespace platform::layer {

using namespace platform::win;

std::string accessLabel(std::string_view text, int* accessIndex) {
    std::string label;
    int access = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&' && access < 0) access = static_cast<int>(label.size());
        }
        label += text[i];
    }
    if (accessIndex) *accessIndex = access;
    return label;
}

void underlineAccessLetter(HDC dc, int x, int y, std::string_view shown, int index,
                           COLORREF color) {
    Lock lock(systemMutex());
    DcTarget t;
    if (!dcTargetLocked(dc, &t)) return;
    underlineAccessLocked(*t.surface, t.ox + x, t.oy + y, shown, index, *dcFontLocked(dc), color,
                          t.clip);
}

} // namespace platform::layer
