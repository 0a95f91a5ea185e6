#include "logsrv/record_line.h"

#include <cstdio>

namespace {

int32_t littleEndian32(const unsigned char* bytes) {
    return static_cast<int32_t>(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 |
                                uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

// The length of the well-formed UTF-8 sequence of more than one byte that starts at text[0]
// (at most `left` bytes), or 0: shortest forms only, no surrogates, nothing past U+10FFFF.
size_t utf8SequenceLength(const unsigned char* text, size_t left) {
    const unsigned char lead = text[0];
    size_t length;
    unsigned char low = 0x80, high = 0xbf; // range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0) low = 0xa0;
        if (lead == 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;
    } else {
        return 0;
    }
    if (left < length || text[1] < low || text[1] > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if (text[i] < 0x80 || text[i] > 0xbf) return 0;
    return length;
}

void appendEscaped(std::string& line, unsigned char c) {
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
    line += escaped;
}

} // namespace

std::string recordLine(uint32_t senderPid, const unsigned char* message, size_t length) {
    char head[80];
    std::snprintf(head, sizeof head, "pid %u seq %d value %d: ", senderPid, littleEndian32(message),
                  littleEndian32(message + 4));
    std::string line = head;
    for (size_t i = recordHeaderSize; i < length;) {
        const unsigned char c = message[i];
        if (const size_t sequence = utf8SequenceLength(message + i, length - i)) {
            // U+0080 to U+009F are the C1 controls, which a terminal may obey in UTF-8 too.
            const bool control = c == 0xc2 && message[i + 1] <= 0x9f;
            for (size_t k = 0; k < sequence; ++k) {
                if (control)
                    appendEscaped(line, message[i + k]);
                else
                    line += static_cast<char>(message[i + k]);
            }
            i += sequence;
            continue;
        }
        // Outside a sequence, 0x80 to 0x9f are C1 controls to a terminal that reads bytes.
        if (c == '\\')
            line += "\\\\";
        else if (c < 0x20 || c == 0x7f || (c >= 0x80 && c <= 0x9f))
            appendEscaped(line, c);
        else
            line += static_cast<char>(c);
        ++i;
    }
    return line;
}
