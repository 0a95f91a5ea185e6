/*
 * Measures text and line height in the DC's selected font, and breaks text into lines by handing
 * that measure to wrapWords.
 */
#include "platform/common/word_wrap.h"
#include "platform/window/controls/look.h"

namespace platform::controls {

int textWidth(HDC dc, const std::string& text) {
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

int lineHeight(HDC dc) {
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    // Includes the gap the font asks for between lines, so rows can be stacked at this distance.
    return metrics.tmHeight + metrics.tmExternalLeading;
}

std::vector<std::string> wrapText(HDC dc, const std::string& text, int width) {
    return wrapWords(text, width,
                     [dc](std::string_view piece) { return textWidth(dc, std::string(piece)); });
}

} // namespace platform::controls
