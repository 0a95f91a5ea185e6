#include "perf/instance_name.h"

void InstanceName8(const PERF_INSTANCE_DEFINITION* instance, char* out, size_t size) {
    const WCHAR* name = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(instance) +
                                                       instance->NameOffset);
    size_t length = 0;
    for (; *name && length + 1 < size; ++name) {
        const WCHAR c = *name;
        // The second half of a surrogate pair belongs to the '?' already written.
        if (c >= 0xDC00 && c < 0xE000 && length > 0 && name[-1] >= 0xD800 && name[-1] < 0xDC00)
            continue;
        out[length++] = c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    while (length + 1 < size)
        out[length++] = ' ';
    out[length] = '\0';
}
