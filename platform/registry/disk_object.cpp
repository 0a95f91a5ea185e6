// LogicalDisk: the block devices of mounted file systems, named by mount point, and _Total;
// counts from /proc/diskstats.
#include <fcntl.h>
#include <poll.h>

#include <algorithm>
#include <charconv>
#include <string_view>

#include "platform/registry/live_objects.h"
#include "platform/registry/proc_files.h"
#include "platform/registry/titles.h"

namespace platform::registry {
namespace {

// The next field of a line of blank-separated fields; empty past the last. Parsed by hand, as
// the kernel writes these tables: a string stream costs more than the reading, and its locale
// more memory than the rest of the sample.
std::string_view NextField(std::string_view& line) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        line = {};
        return {};
    }
    line.remove_prefix(start);
    const size_t end = std::min(line.find_first_of(" \t"), line.size());
    const std::string_view field = line.substr(0, end);
    line.remove_prefix(end);
    return field;
}

// The next field as a whole unsigned number; false when it is missing or not one.
template <typename Number> bool NextNumber(std::string_view& line, Number& value) {
    const std::string_view field = NextField(line);
    const char* end = field.data() + field.size();
    const auto [stop, error] = std::from_chars(field.data(), end, value);
    return !field.empty() && error == std::errc{} && stop == end;
}

// Calls take for each line of text, without its newline.
template <typename Take> void ForEachLine(std::string_view text, Take take) {
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        take(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
}

// Mount points hold spaces and the like as octal escapes ("\040").
std::string Unescape(std::string_view field) {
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

// Whole disks: the devices of /sys/block that have a size (unbound loop devices have none).
bool IsWholeDisk(const std::string& device) {
    char buffer[64];
    const std::string path = "/sys/block/" + device + "/size";
    if (ReadSmallFile(AT_FDCWD, path.c_str(), buffer, sizeof buffer) <= 0) return false;
    const char* p = buffer;
    return ScanNumber(p) > 0;
}

} // namespace

// The shortest mount point of every device a file system is mounted from; bind mounts of
// single files share the device with the file system's own mount.
MountPoints ParseMountPoints(const std::string& mountinfo) {
    MountPoints points;
    ForEachLine(mountinfo, [&](std::string_view line) {
        NextField(line); // mount id
        NextField(line); // parent id
        std::string_view device = NextField(line);
        NextField(line); // root
        const std::string_view point = NextField(line);
        const size_t colon = device.find(':');
        if (point.empty() || colon == std::string_view::npos) return;
        std::string_view majorText = device.substr(0, colon), minorText = device.substr(colon + 1);
        unsigned major = 0, minor = 0;
        if (!NextNumber(majorText, major) || !NextNumber(minorText, minor) || major == 0) return;
        std::string name = Unescape(point);
        std::string& known = points[{major, minor}];
        if (known.empty() || name.size() < known.size()) known = std::move(name);
    });
    return points;
}

std::vector<Disk> ListDisks(const std::string& diskstats, const MountPoints& points) {
    struct Device {
        std::string name;
        Disk disk;
    };
    std::vector<Device> devices;
    bool anyMounted = false;
    ForEachLine(diskstats, [&](std::string_view line) {
        unsigned major = 0, minor = 0;
        if (!NextNumber(line, major) || !NextNumber(line, minor)) return;
        Device device;
        device.name = NextField(line);
        uint64_t f[10] = {};
        for (uint64_t& value : f)
            if (!NextNumber(line, value)) return;
        // Reads completed, merged, sectors read, ms; writes completed, merged, sectors
        // written, ms; requests in flight, ms spent doing I/O.
        device.disk = {{}, f[0], f[4], f[2] + f[6], f[9]};
        if (auto point = points.find({major, minor}); point != points.end()) {
            device.disk.name = point->second;
            anyMounted = true;
        }
        devices.push_back(std::move(device));
    });
    std::vector<Disk> disks;
    for (Device& device : devices) {
        if (!anyMounted && IsWholeDisk(device.name)) device.disk.name = device.name;
        if (!device.disk.name.empty()) disks.push_back(std::move(device.disk));
    }
    std::stable_sort(disks.begin(), disks.end(),
                     [](const Disk& a, const Disk& b) { return a.name < b.name; });
    return disks;
}

DiskObject::DiskObject() {
    diskstats_.open(AT_FDCWD, "/proc/diskstats");
    mountinfo_.open(AT_FDCWD, "/proc/self/mountinfo");
}

void DiskObject::add(BlockWriter& writer) {
    static constexpr CounterSpec counters[] = {
        {TitleDiskTime, PERF_100NSEC_TIMER},
        {TitleDiskTransfers, PERF_COUNTER_BULK_COUNT},
        {TitleDiskBytes, PERF_COUNTER_BULK_COUNT},
    };
    // The kernel marks the mount table's descriptor with POLLPRI when a mount comes or goes.
    pollfd mounts{mountinfo_.descriptor(), POLLPRI, 0};
    if (!pointsRead_ || (poll(&mounts, 1, 0) > 0 && mounts.revents & (POLLPRI | POLLERR))) {
        points_ = mountinfo_.readAll(text_) ? ParseMountPoints(text_) : MountPoints{};
        pointsRead_ = true;
    }
    if (!diskstats_.readAll(text_)) text_.clear();

    writer.beginObject(TitleLogicalDisk, counters, true, SinceBoot100ns(), liveTimerFrequency);
    LONGLONG total[3] = {};
    for (const Disk& disk : ListDisks(text_, points_)) {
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
