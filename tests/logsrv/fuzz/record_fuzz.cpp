// The log server's reading of one datagram: a message of at least a record's header becomes
// one log line. Whatever a sender writes, the line must give back the record's fields and its
// text exactly (after the escapes are undone), and hold no control character for a terminal
// to obey: none of C0, DEL or C1, as a byte or as a character.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "logsrv/record_line.h"

namespace {

// One well-formed UTF-8 character at s: its length and code point, or 0.
size_t Decode(const unsigned char* s, size_t left, uint32_t& point) {
    static constexpr uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    const size_t length = s[0] < 0x80         ? 1
                          : (s[0] >> 5) == 6  ? 2
                          : (s[0] >> 4) == 14 ? 3
                          : (s[0] >> 3) == 30 ? 4
                                              : 0;
    if (length == 0 || left < length) return 0;
    point = length == 1 ? s[0] : s[0] & (0x7fu >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((s[k] & 0xc0) != 0x80) return 0;
        point = point << 6 | (s[k] & 0x3f);
    }
    if (point < least[length] || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff)) return 0;
    return length;
}

bool IsControl(uint32_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

[[noreturn]] void Fault(const char* what, const std::string& line) {
    std::fprintf(stderr, "%s: %s\n", what, line.c_str());
    std::abort();
}

// The text as sent, from the line's escapes.
std::string Unescaped(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else if (i + 3 < text.size() && text[i + 1] == 'x') {
            out += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            Fault("a backslash that is no escape", text);
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A shorter message is no record: the server counts it as dropped.
    if (size < recordHeaderSize) return 0;
    const std::string line = recordLine(4242, data, size);

    char head[80];
    std::snprintf(
        head, sizeof head, "pid 4242 seq %d value %d: ",
        static_cast<int32_t>(data[0] | data[1] << 8 | data[2] << 16 | uint32_t(data[3]) << 24),
        static_cast<int32_t>(data[4] | data[5] << 8 | data[6] << 16 | uint32_t(data[7]) << 24));
    if (line.compare(0, std::string(head).size(), head) != 0) Fault("wrong header", line);

    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    for (size_t i = 0; i < line.size();) {
        uint32_t point = 0;
        const size_t length = Decode(bytes + i, line.size() - i, point);
        if (length ? IsControl(point) : IsControl(bytes[i])) Fault("a control character", line);
        i += length ? length : 1;
    }
    const std::string text(reinterpret_cast<const char*>(data) + recordHeaderSize,
                           size - recordHeaderSize);
    if (Unescaped(line.substr(std::string(head).size())) != text) Fault("text changed", line);
    return 0;
}
