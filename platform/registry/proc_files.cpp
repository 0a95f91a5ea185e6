#include "platform/registry/proc_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform::registry {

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
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t length = lead < 0x80                   ? 1
                        : lead >= 0xC2 && lead < 0xE0 ? 2
                        : lead >= 0xE0 && lead < 0xF0 ? 3
                        : lead >= 0xF0 && lead < 0xF5 ? 4
                                                      : 0;
        char32_t code = length == 1   ? lead
                        : length == 2 ? lead & 0x1F
                        : length == 3 ? lead & 0x0F
                                      : lead & 0x07;
        for (size_t k = 1; k < length; ++k) {
            const unsigned char next =
                i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
            if ((next & 0xC0) != 0x80) {
                length = 0;
                break;
            }
            code = code << 6 | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8 either.
        if (length == 3 && (code < 0x800 || (code >= 0xD800 && code < 0xE000))) length = 0;
        if (length == 4 && (code < 0x10000 || code > 0x10FFFF)) length = 0;
        if (length == 0) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
        i += length;
    }
}

} // namespace platform::registry
