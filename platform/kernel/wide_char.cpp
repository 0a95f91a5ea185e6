/*
 * Converts UTF-16 to UTF-8, for CP_ACP as well as CP_UTF8, building the whole result first so that
 * the caller's buffer either receives all of it or is left untouched.
 */
#include "platform/common/utf8.h"
#include "platform/platform.h"

#include <cstring>
#include <string>

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR wide, int count, LPSTR buffer, int size,
                        LPCSTR, LPBOOL) {
    if ((codePage != CP_ACP && codePage != CP_UTF8) || !wide || size < 0 || (size > 0 && !buffer)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t units = 0;
    if (count < 0) {
        while (wide[units])
            ++units;
        // The returned length therefore includes the terminator; with an explicit count none is
        // added.
        ++units; // the NUL too
    } else {
        units = static_cast<size_t>(count);
    }
    std::string out;
    for (size_t i = 0; i < units; ++i) {
        const char32_t unit = wide[i];
        const bool high = unit >= 0xD800 && unit < 0xDC00;
        const bool low = unit >= 0xDC00 && unit < 0xE000;
        if (high && i + 1 < units && wide[i + 1] >= 0xDC00 && wide[i + 1] < 0xE000) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the extra step of
            // i then skips the low half.
            platform::utf8::append(out, 0x10000 + ((unit - 0xD800) << 10) + (wide[i + 1] - 0xDC00));
            ++i;
        } else {
            platform::utf8::append(out, high || low ? platform::utf8::kReplacement : unit);
        }
    }
    // A size of 0 only asks how many bytes are needed.
    if (size == 0) return static_cast<int>(out.size());
    if (out.size() > static_cast<size_t>(size)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, out.data(), out.size());
    return static_cast<int>(out.size());
}
