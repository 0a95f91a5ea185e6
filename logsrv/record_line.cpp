#include "logsrv/record_line.h"

#include <cstdio>

namespace {

int32_t littleEndian32(const unsigned char* bytes) {
    return static_cast<int32_t>(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 |
                                uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

} // namespace

std::string recordLine(uint32_t senderPid, const unsigned char* message, size_t length) {
    char head[80];
    std::snprintf(head, sizeof head, "pid %u seq %d value %d: ", senderPid, littleEndian32(message),
                  littleEndian32(message + 4));
    std::string line = head;
    for (size_t i = recordHeaderSize; i < length; ++i) {
        unsigned char c = message[i];
        if (c == '\\') {
            line += "\\\\";
        } else if (c < 0x20 || c == 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            line += escaped;
        } else {
            line += static_cast<char>(c);
        }
    }
    return line;
}
