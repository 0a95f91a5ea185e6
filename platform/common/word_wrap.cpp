#include "platform/common/word_wrap.h"

namespace platform {

std::vector<std::string> wrapWords(std::string_view text, int width,
                                   const std::function<int(std::string_view)>& measure) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t stop = text.find('\n', start);
        if (stop == std::string_view::npos) stop = text.size();
        std::string_view paragraph = text.substr(start, stop - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        std::string line;
        size_t at = 0;
        while (at < paragraph.size()) {
            const size_t blank = paragraph.find(' ', at);
            const size_t end = blank == std::string_view::npos ? paragraph.size() : blank;
            const std::string_view word = paragraph.substr(at, end - at);
            std::string joined = line.empty() ? std::string(word) : line + " " + std::string(word);
            if (!line.empty() && measure(joined) > width) {
                lines.push_back(line);
                line = std::string(word);
            } else {
                line = std::move(joined);
            }
            at = end + 1;
        }
        lines.push_back(line);
        start = stop + 1;
    }
    return lines;
}

} // namespace platform
