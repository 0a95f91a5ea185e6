/*
 * Reads text through pread at explicit offsets, so a descriptor's own position never matters and a
 * kept file can be read again without a seek. The scanners then walk that text by pointer and rely
 * on its closing NUL instead of a length. Names take a separate path, from UTF-8 to UTF-16.
 */
#include "platform/registry/proc_files.h"
#include "platform/common/utf8.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform::registry {

// One byte of size is kept back for the NUL, so size must be at least 1: at 0, size - 1 would wrap
// around to a huge count.
long ReadAtStart(int fd, char* buffer, size_t size) {
    ssize_t got;
    do
        got = pread(fd, buffer, size - 1, 0);
    while (got < 0 && errno == EINTR);
    if (got < 0) return -errno;
    buffer[got] = '\0';
    return static_cast<long>(got);
}

long ReadSmallFile(int dir, const char* path, char* buffer, size_t size) {
    const int fd = openat(dir, path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -errno;
    const long got = ReadAtStart(fd, buffer, size);
    close(fd);
    return got;
}

int KeptFile::open(int dir, const char* path) {
    close();
    fd_ = openat(dir, path, O_RDONLY | O_CLOEXEC);
    return fd_ < 0 ? -errno : 0;
}

void KeptFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool KeptFile::readAll(std::string& text) const {
    size_t used = 0;
    for (;;) {
        // Keeps at least 4096 bytes free for each read. An empty text grows to 4096; after a read
        // of 1000 bytes, 4096 is less than 5096 and it doubles to 8192.
        if (text.size() < used + 4096) text.resize(std::max<size_t>(text.size() * 2, used + 4096));
        const ssize_t got =
            pread(fd_, text.data() + used, text.size() - used, static_cast<off_t>(used));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            text.clear();
            return false;
        }
        if (got == 0) break;
        used += static_cast<size_t>(got);
    }
    text.resize(used);
    return true;
}

// Without a digit the result is 0 and p stays at that character, so further scans from there give
// 0 too.
uint64_t ScanNumber(const char*& p) {
    while (*p == ' ' || *p == '\t')
        ++p;
    uint64_t value = 0;
    while (*p >= '0' && *p <= '9')
        value = value * 10 + static_cast<uint64_t>(*p++ - '0');
    return value;
}

int64_t ScanSigned(const char*& p) {
    while (*p == ' ' || *p == '\t')
        ++p;
    const bool negative = *p == '-';
    if (negative) ++p;
    const int64_t value = static_cast<int64_t>(ScanNumber(p));
    return negative ? -value : value;
}

uint64_t KeyedNumber(const char* text, std::string_view key) {
    for (const char* line = text; *line;) {
        // Matching only at a line's start keeps "Cached:" from being found inside "SwapCached:".
        if (std::strncmp(line, key.data(), key.size()) == 0 &&
            (line[key.size()] == ' ' || line[key.size()] == '\t')) {
            const char* p = line + key.size();
            return ScanNumber(p);
        }
        const char* end = std::strchr(line, '\n');
        if (!end) break;
        line = end + 1;
    }
    return 0;
}

std::u16string Utf16FromUtf8(std::string_view text) {
    std::u16string out;
    Utf16FromUtf8(text, out);
    return out;
}

void Utf16FromUtf8(std::string_view text, std::u16string& out) {
    out.clear();
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const utf8::Character c = utf8::decode(text, i);
        if (c.code >= 0x10000) {
            // Above U+FFFF a surrogate pair is needed: U+1F600 leaves 0xF600, giving 0xD83D and
            // 0xDE00.
            out += static_cast<char16_t>(0xD800 + ((c.code - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c.code - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c.code);
        }
        i += c.length;
    }
}

} // namespace platform::registry
