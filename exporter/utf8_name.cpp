#include "exporter/utf8_name.h"

namespace {

void Append(std::string& out, char32_t code) {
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

} // namespace

void InstanceNameUtf8(const PERF_INSTANCE_DEFINITION* instance, std::string& out) {
    out.clear();
    // The walk has checked that the name lies within the instance's bytes and ends with a NUL.
    const WCHAR* name = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(instance) +
                                                       instance->NameOffset);
    for (; *name; ++name) {
        const char32_t c = *name;
        if (c >= 0xD800 && c < 0xDC00 && name[1] >= 0xDC00 && name[1] < 0xE000) {
            Append(out, 0x10000 + ((c - 0xD800) << 10) + (name[1] - 0xDC00));
            ++name;
        } else if (c >= 0xD800 && c < 0xE000) {
            Append(out, 0xFFFD);
        } else {
            Append(out, c);
        }
    }
}
