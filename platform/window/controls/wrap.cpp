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
    return metrics.tmHeight + metrics.tmExternalLeading;
}

std::vector<std::string> wrapText(HDC dc, const std::string& text, int width) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t stop = text.find('\n', start);
        if (stop == std::string::npos) stop = text.size();
        std::string paragraph = text.substr(start, stop - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        std::string line;
        size_t at = 0;
        while (at < paragraph.size()) {
            const size_t blank = paragraph.find(' ', at);
            const size_t end = blank == std::string::npos ? paragraph.size() : blank;
            const std::string word = paragraph.substr(at, end - at);
            const std::string joined = line.empty() ? word : line + " " + word;
            if (!line.empty() && textWidth(dc, joined) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = joined;
            }
            at = end + 1;
        }
        lines.push_back(line);
        start = stop + 1;
    }
    return lines;
}

} // namespace platform::controls
