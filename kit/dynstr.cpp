/*
 * Implements a string that owns its heap buffer and replaces it only when a text no longer fits.
 * Assignment and putAt compare cap with the new length before writing, so the terminating NUL has
 * room; a failed allocation is fatal.
 */
#include "kit/dynstr.h"

#include "kit/kit_fatal.h"

#include <cstring>
#include <new>

namespace {

// Leaves 17 to 20 bytes beyond the length: 0 gives 20, 3 gives 20, 10 gives 28.
int CapacityFor(int length) {
    return length / 4 * 4 + 20;
}

char* Allocate(int capacity) {
    char* buffer = new (std::nothrow) char[capacity];
    if (!buffer) KitFatal("dynstr NEW failure");
    return buffer;
}

} // namespace

dynstr::dynstr(int hint) : cap(CapacityFor(hint)), len(0), str(Allocate(cap)) {
    str[0] = '\0';
}

dynstr::dynstr(const dynstr& s) : cap(s.cap), len(s.len), str(nullptr) {
    if (cap <= len) KitFatal("dynstr bug");
    str = Allocate(cap);
    std::memcpy(str, s.str, len);
    str[len] = '\0';
}

dynstr::~dynstr() {
    delete[] str;
    str = nullptr;
}

dynstr dynstr::operator=(const dynstr& s) {
    if (&s == this) return *this;
    len = s.len;
    if (cap <= len) {
        delete[] str;
        cap = CapacityFor(len);
        str = Allocate(cap);
    }
    std::memcpy(str, s.str, len);
    str[len] = '\0';
    return *this;
}

dynstr dynstr::operator=(const char* t) {
    len = 0;
    str[0] = '\0';
    if (!t) return *this;
    len = static_cast<int>(std::strlen(t));
    if (cap <= len) {
        delete[] str;
        cap = CapacityFor(len);
        str = Allocate(cap);
    }
    // t may lie inside this string's own buffer.
    std::memmove(str, t, len + 1);
    return *this;
}

void dynstr::putAt(int c, const char* t, int n) {
    if (!t) return;
    if (n == 0) n = static_cast<int>(std::strlen(t));
    if (n == 0) return;
    int e = c + n;
    // The old buffer is released only after the field is written: t may lie inside it.
    char* old = nullptr;
    if (cap <= e) {
        old = str;
        cap = CapacityFor(e);
        str = Allocate(cap);
        std::memcpy(str, old, len + 1);
    }
    // For "ab" and putAt(4, "xyz", 5), 3 characters land at column 4, two spaces follow, and
    // columns 2 and 3 are filled below, giving length 9.
    int taken = static_cast<int>(strnlen(t, n));
    std::memmove(str + c, t, taken);
    std::memset(str + c + taken, ' ', n - taken);
    // Comes after t has been read: t may end at this string's old NUL, which the gap overwrites.
    if (len < c) std::memset(str + len, ' ', c - len);
    if (len < e) len = e;
    str[len] = '\0';
    delete[] old;
}
