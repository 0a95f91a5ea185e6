// Text in the layer is UTF-8, as the platform's narrow calls carry it under its UTF-8 code
// page. Text comes from outside (process names the kernel cut at 15 bytes, file names) and
// need not be well formed: every byte that does not belong to a well-formed sequence is one
// character of its own, U+FFFD, so that text is never split inside a character and every
// byte is still kept.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::utf8 {

constexpr char32_t kReplacement = U'\uFFFD';

// The character that starts at byte at (< text.size()): its code and its length in bytes.
struct Character {
    char32_t code;
    size_t length;
};
Character decode(std::string_view text, size_t at);

// Where the character after the one at at starts (text.size() at the end), and where the one
// before at starts (0 at the start).
size_t next(std::string_view text, size_t at);
size_t previous(std::string_view text, size_t at);

// The bytes of the first count characters of text (all of it when it has fewer).
size_t prefix(std::string_view text, size_t count);
size_t characterCount(std::string_view text);

void append(std::string& out, char32_t code);
// The text with each byte that is not UTF-8 as U+FFFD: what a display is given to draw.
std::string wellFormed(std::string_view text);

} // namespace platform::utf8
