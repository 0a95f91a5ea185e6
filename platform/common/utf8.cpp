/*
 * Reads and writes UTF-8 one character at a time. decode holds all the validity rules, and the
 * stepping, counting and cleaning functions rest on it, so they agree on where characters start.
 * Its length is at least 1, which is what ends their loops.
 */
#include "platform/common/utf8.h"

namespace platform::utf8 {

Character decode(std::string_view text, size_t at) {
    // Past the end this gives 0, which is no continuation byte, so a sequence cut short fails in
    // the loop below without a check of its own.
    const auto byte = [&](size_t k) {
        return at + k < text.size() ? static_cast<unsigned char>(text[at + k]) : 0u;
    };
    const unsigned lead = byte(0);
    if (lead < 0x80) return {lead, 1};
    // C0 and C1 could only start overlong forms, and F5 and above only values past U+10FFFF.
    const size_t length = lead >= 0xC2 && lead < 0xE0   ? 2
                          : lead >= 0xE0 && lead < 0xF0 ? 3
                          : lead >= 0xF0 && lead < 0xF5 ? 4
                                                        : 0;
    if (length == 0) return {kReplacement, 1};
    // The shift leaves the lead's payload bits: for E2 82 AC the mask is 0x0F, and code goes 0x2,
    // 0x82, 0x20AC.
    char32_t code = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80) return {kReplacement, 1};
        code = code << 6 | (byte(k) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8 either.
    if (length == 3 && (code < 0x800 || (code >= 0xD800 && code < 0xE000)))
        return {kReplacement, 1};
    if (length == 4 && (code < 0x10000 || code > 0x10FFFF)) return {kReplacement, 1};
    return {code, length};
}

size_t next(std::string_view text, size_t at) {
    return at >= text.size() ? text.size() : at + decode(text, at).length;
}

size_t previous(std::string_view text, size_t at) {
    // In "a" followed by a 3-byte character, at 4 tries byte 0 (length 1, not 4), then byte 1
    // (length 3), and returns 1.
    if (at == 0) return 0;
    // The character before at is the sequence of up to 4 bytes that ends exactly there;
    // failing one, the byte before at stands alone.
    for (size_t back = at < 4 ? at : 4; back > 1; --back)
        if (decode(text, at - back).length == back) return at - back;
    return at - 1;
}

size_t prefix(std::string_view text, size_t count) {
    size_t at = 0;
    for (; count > 0 && at < text.size(); --count)
        at = next(text, at);
    return at;
}

size_t characterCount(std::string_view text) {
    size_t count = 0;
    for (size_t at = 0; at < text.size(); at = next(text, at))
        ++count;
    return count;
}

void append(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string wellFormed(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const Character c = decode(text, at);
        // Length 1 marks a bad byte; a U+FFFD really in the text decodes with length 3 and is
        // copied. A bad byte grows to three, so out can outgrow the reserve.
        if (c.code == kReplacement && c.length == 1)
            append(out, c.code);
        else
            out.append(text.substr(at, c.length));
        at += c.length;
    }
    return out;
}

} // namespace platform::utf8
