#include "perf/instance_name.h"

#include <cstring>

namespace {

bool StartsCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

} // namespace

void InstanceName8(const PERF_INSTANCE_DEFINITION* instance, char* out, size_t size) {
    const WCHAR* name = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(instance) +
                                                       instance->NameOffset);
    const size_t wanted = (size - 1) / CharBytesMax;
    // A character is at most two UTF-16 units, and a unit gives at most 3 bytes of UTF-8: the
    // first 2 * wanted units hold every character kept.
    char text[128];
    int units = 0;
    while (name[units] && static_cast<size_t>(units) < wanted * 2 &&
           static_cast<size_t>(units + 1) * 3 <= sizeof text)
        ++units;
    const int bytes = units > 0
                          ? WideCharToMultiByte(CP_UTF8, 0, name, units, text,
                                                static_cast<int>(sizeof text), nullptr, nullptr)
                          : 0;
    size_t length = 0, characters = 0;
    for (int i = 0; i < bytes; ++i) {
        if (StartsCharacter(text[i]) && ++characters > wanted) break;
        out[length++] = text[i];
    }
    for (; characters < wanted; ++characters)
        out[length++] = ' ';
    out[length] = '\0';
}
