#include "platform/registry/replay_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/platform.h"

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
    return value.size() >= 1 && value.back() == '\0' &&
           (value.size() == 1 || value[value.size() - 2] == '\0');
}

bool IsDataBlock(const std::string& bytes, size_t offset, uint32_t length) {
    return length >= sizeof(PERF_DATA_BLOCK) &&
           std::memcmp(bytes.data() + offset, u"PERF", 4 * sizeof(WCHAR)) == 0;
}

} // namespace

bool ReadRecording(const std::string& path, Recording& recording, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(error, path, std::string("cannot be opened: ") + std::strerror(errno));
    std::string bytes;
    char chunk[65536];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.append(chunk, static_cast<size_t>(in.gcount()));
        if (bytes.size() > largestFile) return Fail(error, path, "larger than 1 GiB");
    }
    if (in.bad()) return Fail(error, path, "cannot be read");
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
    return true;
}

bool WriteRecording(const std::string& path, const Recording& recording, std::string& error) {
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
