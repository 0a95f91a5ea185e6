#include "platform/registry/replay_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/registry/name_table.h"

namespace platform::registry {
namespace {

constexpr char magic[8] = {'Q', 'V', 'P', 'E', 'R', 'F', '0', '1'};
enum Kind : uint32_t { KindCounters = 1, KindHelp = 2, KindBlock = 3 };
// A recording is read whole into memory; anything larger is not one of ours.
constexpr size_t largestFile = size_t{1} << 30;

uint32_t Read32(const std::string& bytes, size_t offset) {
    uint32_t value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

void Append32(std::string& bytes, uint32_t value) {
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

bool Fail(std::string& error, const std::string& path, const std::string& fault) {
    error = "performance data recording " + path + ": " + fault;
    return false;
}

// A name table value is a sequence of NUL-terminated strings closed by an empty one.
bool IsMultiString(const std::string& value) {
    return !value.empty() && value.back() == '\0' &&
           (value.size() == 1 || value[value.size() - 2] == '\0');
}

bool IsDataBlock(const std::string& bytes, size_t offset, uint32_t length) {
    return length >= sizeof(PERF_DATA_BLOCK) &&
           std::memcmp(bytes.data() + offset, u"PERF", 4 * sizeof(WCHAR)) == 0;
}

bool IsLeapYear(unsigned year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The first field of a block's time that is out of the range a time has ("hour 60"), or
// empty. The program samples on by the age of the newest block's time of day, which a field
// out of range would keep negative or huge; the date is shown and must be one too.
std::string TimeFault(const SYSTEMTIME& t) {
    static constexpr unsigned monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const unsigned days = t.wMonth >= 1 && t.wMonth <= 12
                              ? monthDays[t.wMonth - 1] + (t.wMonth == 2 && IsLeapYear(t.wYear))
                              : 0;
    const struct {
        const char* name;
        unsigned value, low, high;
    } fields[] = {
        {"year", t.wYear, 1601, 30827}, {"month", t.wMonth, 1, 12},
        {"day", t.wDay, 1, days},       {"day of the week", t.wDayOfWeek, 0, 6},
        {"hour", t.wHour, 0, 23},       {"minute", t.wMinute, 0, 59},
        {"second", t.wSecond, 0, 59},   {"millisecond", t.wMilliseconds, 0, 999},
    };
    for (const auto& field : fields)
        if (field.value < field.low || field.value > field.high)
            return std::string(field.name) + " " + std::to_string(field.value);
    return {};
}

// The first name of the built-in table that the recorded "Counters" lacks, as a fault, or
// empty. The program looks its objects and counters up by these names, and without one it
// finds none of its data: each must be there with an index that reads as one (a plain decimal
// number from 1 to 32759, as this layer writes them; 0 stands for a name not found). The
// pairs are walked as the program walks them: up to the closing empty string, a later pair of
// a name taking the place of an earlier one.
std::string NameTableFault(const std::string& counters) {
    std::map<std::string, std::string> indexOf;
    for (size_t p = 0; p < counters.size() && counters[p] != '\0';) {
        const size_t indexEnd = counters.find('\0', p);
        const size_t textEnd = counters.find('\0', indexEnd + 1);
        if (textEnd == std::string::npos) break;
        indexOf[counters.substr(indexEnd + 1, textEnd - indexEnd - 1)] =
            counters.substr(p, indexEnd - p);
        p = textEnd + 1;
    }
    const std::string& wanted = BuiltInCounters();
    for (size_t p = 0; p < wanted.size() && wanted[p] != '\0';) {
        const size_t indexEnd = wanted.find('\0', p);
        const size_t textEnd = wanted.find('\0', indexEnd + 1);
        const std::string name = wanted.substr(indexEnd + 1, textEnd - indexEnd - 1);
        p = textEnd + 1;
        const auto found = indexOf.find(name);
        if (found == indexOf.end()) return "the name table has no \"" + name + "\"";
        const std::string& index = found->second;
        const bool usable = !index.empty() && index.size() <= 5 &&
                            index.find_first_not_of("0123456789") == std::string::npos &&
                            std::stoi(index) >= 1 && std::stoi(index) <= 32759;
        if (!usable)
            return "the name table gives \"" + name + "\" the index \"" + index +
                   "\", not a number from 1 to 32759";
    }
    return {};
}

} // namespace

bool ReadRecording(const std::string& path, Recording& recording, std::string& error) {
    // Without blocking, and only a regular file: a FIFO would hold the program at its start
    // for good, and a device would be read without end.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Fail(error, path, std::string("cannot be opened: ") + std::strerror(errno));
    struct stat info {};
    std::string fault;
    if (fstat(fd, &info) != 0)
        fault = std::string("cannot be read: ") + std::strerror(errno);
    else if (!S_ISREG(info.st_mode))
        fault = "not a regular file";
    else if (static_cast<uint64_t>(info.st_size) > largestFile)
        fault = "larger than 1 GiB";
    std::string bytes;
    char chunk[65536];
    while (fault.empty()) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fault = std::string("cannot be read: ") + std::strerror(errno);
        if (n <= 0) break;
        bytes.append(chunk, static_cast<size_t>(n));
        if (bytes.size() > largestFile) fault = "larger than 1 GiB";
    }
    close(fd);
    if (!fault.empty()) return Fail(error, path, fault);
    return ParseRecording(bytes, path, recording, error);
}

bool ParseRecording(const std::string& bytes, const std::string& path, Recording& recording,
                    std::string& error) {
    if (bytes.size() < sizeof magic || std::memcmp(bytes.data(), magic, sizeof magic) != 0)
        return Fail(error, path, "not a performance data recording");

    recording = {};
    bool haveCounters = false, haveHelp = false;
    size_t offset = sizeof magic;
    for (int record = 1; offset < bytes.size(); ++record) {
        const std::string which = "record " + std::to_string(record);
        if (bytes.size() - offset < 8) return Fail(error, path, which + " is cut short");
        const uint32_t kind = Read32(bytes, offset), length = Read32(bytes, offset + 4);
        offset += 8;
        if (bytes.size() - offset < length) return Fail(error, path, which + " is cut short");
        switch (kind) {
        case KindCounters:
        case KindHelp: {
            bool& have = kind == KindCounters ? haveCounters : haveHelp;
            if (have || !recording.blocks.empty())
                return Fail(error, path, which + ": a name table value out of place");
            std::string& value = kind == KindCounters ? recording.counters : recording.help;
            value.assign(bytes, offset, length);
            if (!IsMultiString(value))
                return Fail(error, path,
                            which + ": a name table value not closed by an empty string");
            have = true;
            break;
        }
        case KindBlock:
            if (!haveCounters || !haveHelp)
                return Fail(error, path, which + ": a data block before the name table");
            if (!IsDataBlock(bytes, offset, length))
                return Fail(error, path, which + ": not a performance data block");
            {
                PERF_DATA_BLOCK header;
                std::memcpy(&header, bytes.data() + offset, sizeof header);
                const std::string fault = TimeFault(header.SystemTime);
                if (!fault.empty())
                    return Fail(error, path, which + ": the data block's time has " + fault);
            }
            recording.blocks.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                                          bytes.begin() +
                                              static_cast<std::ptrdiff_t>(offset + length));
            break;
        default:
            return Fail(error, path, which + " is of unknown kind " + std::to_string(kind));
        }
        offset += length;
    }
    if (recording.blocks.empty()) return Fail(error, path, "holds no data block");
    const std::string fault = NameTableFault(recording.counters);
    if (!fault.empty()) return Fail(error, path, fault);
    return true;
}

std::string RecordingBytes(const Recording& recording) {
    std::string bytes(magic, sizeof magic);
    auto add = [&bytes](Kind kind, const void* data, size_t length) {
        Append32(bytes, kind);
        Append32(bytes, static_cast<uint32_t>(length));
        bytes.append(static_cast<const char*>(data), length);
    };
    add(KindCounters, recording.counters.data(), recording.counters.size());
    add(KindHelp, recording.help.data(), recording.help.size());
    for (const std::vector<BYTE>& block : recording.blocks)
        add(KindBlock, block.data(), block.size());
    return bytes;
}

bool WriteRecording(const std::string& path, const Recording& recording, std::string& error) {
    const std::string bytes = RecordingBytes(recording);
    // Written beside the target and renamed over it, so a failed write leaves no half file.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush())
            return Fail(error, temporary,
                        std::string("cannot be written: ") + std::strerror(errno));
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        return Fail(error, path, std::string("cannot be written: ") + std::strerror(errno));
    return true;
}

} // namespace platform::registry
