// Reading the small text files of /proc and /sys without allocating.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::registry {

// The files read here in one read are those the kernel makes whole at each read (a process's
// stat and io, /proc/stat, /proc/meminfo, a /sys attribute): a read that does not fill the
// buffer has met the end, so none is spent only to meet it. What does not fit is cut.

// Reads the open file fd from its start into buffer, NUL-terminated, with one read. Returns the
// number of bytes read, or -errno.
long ReadAtStart(int fd, char* buffer, size_t size);
// Opens the file at path (relative to directory dir, or absolute) and reads it so.
long ReadSmallFile(int dir, const char* path, char* buffer, size_t size);

// A file of /proc kept open from one sample to the next and read again from its start, which
// costs neither an open nor a close. The descriptor is close-on-exec.
class KeptFile {
  public:
    KeptFile() = default;
    KeptFile(const KeptFile&) = delete;
    KeptFile& operator=(const KeptFile&) = delete;
    ~KeptFile() { close(); }

    // Opens path (relative to dir, or absolute); 0 or -errno.
    int open(int dir, const char* path);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    int descriptor() const { return fd_; }
    // As ReadAtStart.
    long read(char* buffer, size_t size) const { return ReadAtStart(fd_, buffer, size); }
    // The whole file into text, read by read to its end, for the files the kernel makes a
    // line at a time (vmstat, diskstats, mountinfo); false if it cannot be read.
    bool readAll(std::string& text) const;

  private:
    int fd_ = -1;
};

// The unsigned decimal number at p, after any blanks; p moves past it.
uint64_t ScanNumber(const char*& p);
// A signed one.
int64_t ScanSigned(const char*& p);

// The number after "key" on the line that starts with key, in a NUL-terminated "key value"
// text (/proc/meminfo, /proc/vmstat, /proc/PID/io); 0 when the key is missing.
uint64_t KeyedNumber(const char* text, std::string_view key);

// UTF-8 as the kernel hands over names, to the UTF-16 of instance names; bytes that are not
// UTF-8 become U+FFFD.
std::u16string Utf16FromUtf8(std::string_view text);
// The same into out, whose room is used again.
void Utf16FromUtf8(std::string_view text, std::u16string& out);

} // namespace platform::registry
