#include "platform/common/word_wrap.h"

namespace platform {

namespace {

// Where a character starts: not on a UTF-8 continuation byte.
bool startsCharacter(std::string_view text, size_t at) {
    return at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

// How much of word fits in width: at least its first character, never part of one.
size_t fittingPart(std::string_view word, int width,
                   const std::function<int(std::string_view)>& measure) {
    size_t fits = 1;
    while (fits < word.size() && !startsCharacter(word, fits))
        ++fits;
    for (size_t next = fits + 1; next <= word.size(); ++next) {
        if (!startsCharacter(word, next)) continue;
        if (measure(word.substr(0, next)) > width) break;
        fits = next;
    }
    return fits;
}

} // namespace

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
            std::string_view word = paragraph.substr(at, end - at);
            std::string joined = line.empty() ? std::string(word) : line + " " + std::string(word);
            if (measure(joined) <= width) {
                line = std::move(joined);
            } else {
                if (!line.empty()) lines.push_back(line);
                // A word wider than the whole width (a long path) is broken where it
                // reaches the edge.
                while (measure(word) > width && word.size() > 1) {
                    const size_t part = fittingPart(word, width, measure);
                    if (part >= word.size()) break;
                    lines.emplace_back(word.substr(0, part));
                    word.remove_prefix(part);
                }
                line = std::string(word);
            }
            at = end + 1;
        }
        lines.push_back(line);
        start = stop + 1;
    }
    return lines;
}

} // namespace platform
