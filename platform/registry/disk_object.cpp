// LogicalDisk: the block devices of mounted file systems, named by mount point, and _Total;
// counts from /proc/diskstats.
#include <fcntl.h>

#include <cstdio>

#include <map>
#include <sstream>
#include <utility>

#include "platform/registry/live_objects.h"
#include "platform/registry/proc_files.h"
#include "platform/registry/titles.h"

namespace platform::registry {
namespace {

struct Disk {
    unsigned major = 0, minor = 0;
    std::string device;
    uint64_t reads = 0, writes = 0, sectors = 0, busyMs = 0;
    std::string name; // the mount point, or the device name; empty: not listed
};

std::vector<Disk> ReadDiskStats() {
    std::vector<Disk> disks;
    std::string text;
    if (!ReadWholeFile("/proc/diskstats", text)) return disks;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        Disk disk;
        uint64_t f[10] = {};
        fields >> disk.major >> disk.minor >> disk.device;
        for (uint64_t& value : f)
            fields >> value;
        if (!fields) continue;
        // Reads completed, merged, sectors read, ms; writes completed, merged, sectors
        // written, ms; requests in flight, ms spent doing I/O.
        disk.reads = f[0];
        disk.writes = f[4];
        disk.sectors = f[2] + f[6];
        disk.busyMs = f[9];
        disks.push_back(std::move(disk));
    }
    return disks;
}

// Mount points hold spaces and the like as octal escapes ("\040").
std::string Unescape(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        auto octal = [&](size_t k) { return field[k] >= '0' && field[k] <= '7'; };
        if (field[i] == '\\' && i + 3 < field.size() && octal(i + 1) && octal(i + 2) &&
            octal(i + 3)) {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// The shortest mount point of every device a file system is mounted from; bind mounts of
// single files share the device with the file system's own mount.
std::map<std::pair<unsigned, unsigned>, std::string> MountPoints() {
    std::map<std::pair<unsigned, unsigned>, std::string> points;
    std::string text;
    if (!ReadWholeFile("/proc/self/mountinfo", text)) return points;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string id, parent, device, root, point;
        fields >> id >> parent >> device >> root >> point;
        unsigned major = 0, minor = 0;
        if (!fields || std::sscanf(device.c_str(), "%u:%u", &major, &minor) != 2 || major == 0)
            continue;
        const std::string name = Unescape(point);
        std::string& known = points[{major, minor}];
        if (known.empty() || name.size() < known.size()) known = name;
    }
    return points;
}

// Whole disks: the devices of /sys/block that have a size (unbound loop devices have none).
bool IsWholeDisk(const std::string& device) {
    char buffer[64];
    const std::string path = "/sys/block/" + device + "/size";
    if (ReadSmallFile(AT_FDCWD, path.c_str(), buffer, sizeof buffer) <= 0) return false;
    const char* p = buffer;
    return ScanNumber(p) > 0;
}

} // namespace

void AddDiskObject(BlockWriter& writer) {
    static constexpr CounterSpec counters[] = {
        {TitleDiskTime, PERF_100NSEC_TIMER},
        {TitleDiskTransfers, PERF_COUNTER_BULK_COUNT},
        {TitleDiskBytes, PERF_COUNTER_BULK_COUNT},
    };
    std::vector<Disk> disks = ReadDiskStats();
    const auto points = MountPoints();
    bool anyMounted = false;
    for (Disk& disk : disks) {
        auto point = points.find({disk.major, disk.minor});
        if (point != points.end()) {
            disk.name = point->second;
            anyMounted = true;
        }
    }
    if (!anyMounted)
        for (Disk& disk : disks)
            if (IsWholeDisk(disk.device)) disk.name = disk.device;

    writer.beginObject(TitleLogicalDisk, counters, true, SinceBoot100ns(), liveTimerFrequency);
    LONGLONG total[3] = {};
    for (const Disk& disk : disks) {
        if (disk.name.empty()) continue;
        const LONGLONG values[] = {static_cast<LONGLONG>(disk.busyMs * 10000),
                                   static_cast<LONGLONG>(disk.reads + disk.writes),
                                   static_cast<LONGLONG>(disk.sectors * 512)};
        writer.addInstance(Utf16FromUtf8(disk.name), values);
        for (int i = 0; i < 3; ++i)
            total[i] += values[i];
    }
    writer.addInstance(u"_Total", total);
    writer.endObject();
}

} // namespace platform::registry
