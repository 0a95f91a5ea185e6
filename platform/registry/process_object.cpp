// Process: every pid from /proc/PID/stat and /proc/PID/io, with Idle and _Total.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/registry/live_objects.h"
#include "platform/registry/proc_files.h"
#include "platform/registry/titles.h"

namespace platform::registry {
namespace {

constexpr CounterSpec counters[] = {
    {TitleIdProcess, PERF_COUNTER_RAWCOUNT},
    {TitleProcessorTime, PERF_100NSEC_TIMER},
    {TitleElapsedTime, PERF_ELAPSED_TIME},
    {TitlePageFaults, PERF_COUNTER_BULK_COUNT},
    {TitleFileReadOperations, PERF_COUNTER_BULK_COUNT},
    {TitleFileWriteOperations, PERF_COUNTER_BULK_COUNT},
    {TitleFileReadBytes, PERF_COUNTER_BULK_COUNT},
    {TitleFileWriteBytes, PERF_COUNTER_BULK_COUNT},
    {TitleWorkingSet, PERF_COUNTER_LARGE_RAWCOUNT},
    // 8 bytes, so that the negative priorities of real-time processes keep their sign.
    {TitlePriorityBase, PERF_COUNTER_LARGE_RAWCOUNT},
};
enum Value {
    Pid,
    Cpu,
    Start,
    Faults,
    ReadOps,
    WriteOps,
    ReadBytes,
    WriteBytes,
    WorkingSet,
    Priority,
    ValueCount
};
static_assert(ValueCount == std::size(counters));

struct Units {
    LONGLONG per100nsTick; // 100 ns units per clock tick of /proc
    LONGLONG pageSize;
};

// Idle: the time every CPU spent idle or waiting for I/O, from the first line of /proc/stat.
LONGLONG IdleTime(const Units& units) {
    char buffer[512];
    if (ReadSmallFile(AT_FDCWD, "/proc/stat", buffer, sizeof buffer) <= 0) return 0;
    const char* p = buffer;
    if (std::strncmp(p, "cpu ", 4) != 0) return 0;
    p += 4;
    uint64_t fields[5] = {}; // user nice system idle iowait
    for (uint64_t& field : fields)
        field = ScanNumber(p);
    return static_cast<LONGLONG>(fields[3] + fields[4]) * units.per100nsTick;
}

enum class Read { Whole, Vanished };

// One process; Vanished when it exits before both its files are read.
Read ReadProcess(int proc, const char* pid, const Units& units, LONGLONG (&values)[ValueCount],
                 std::u16string& name) {
    char path[sizeof(dirent::d_name) + 8], stat[1024], io[512];
    std::snprintf(path, sizeof path, "%s/stat", pid);
    if (ReadSmallFile(proc, path, stat, sizeof stat) <= 0) return Read::Vanished;
    // The command name sits in parentheses and may hold any byte, parentheses too.
    const char* open = std::strchr(stat, '(');
    const char* close = std::strrchr(stat, ')');
    if (!open || !close || close < open || close[1] != ' ' || !close[2]) return Read::Vanished;
    const char* p = close + 3; // past the state letter: field 4 comes next
    int64_t field[25] = {};
    for (int i = 4; i <= 24; ++i)
        field[i] = ScanSigned(p);

    std::snprintf(path, sizeof path, "%s/io", pid);
    const long got = ReadSmallFile(proc, path, io, sizeof io);
    if (got == -ENOENT || got == -ESRCH) return Read::Vanished;
    // Other users' processes keep their io file to themselves: their counts stay 0.
    if (got < 0) io[0] = '\0';

    name = Utf16FromUtf8(std::string_view(open + 1, static_cast<size_t>(close - open - 1)));
    values[Pid] = std::strtoll(pid, nullptr, 10);
    values[Cpu] = (field[14] + field[15]) * units.per100nsTick;
    values[Start] = field[22] * units.per100nsTick;
    values[Faults] = field[10] + field[12];
    values[ReadOps] = static_cast<LONGLONG>(KeyedNumber(io, "syscr:"));
    values[WriteOps] = static_cast<LONGLONG>(KeyedNumber(io, "syscw:"));
    values[ReadBytes] = static_cast<LONGLONG>(KeyedNumber(io, "rchar:"));
    values[WriteBytes] = static_cast<LONGLONG>(KeyedNumber(io, "wchar:"));
    values[WorkingSet] = field[24] * units.pageSize;
    values[Priority] = field[18];
    return Read::Whole;
}

bool IsPid(const char* name) {
    if (!*name) return false;
    for (; *name; ++name)
        if (*name < '0' || *name > '9') return false;
    return true;
}

} // namespace

void AddProcessObject(BlockWriter& writer) {
    const Units units{liveTimerFrequency / sysconf(_SC_CLK_TCK), sysconf(_SC_PAGESIZE)};
    writer.beginObject(TitleProcess, counters, true, SinceBoot100ns(), liveTimerFrequency);
    // Idle and _Total have pid 0 and count from boot.
    LONGLONG idle[ValueCount] = {};
    idle[Cpu] = IdleTime(units);
    writer.addInstance(u"Idle", idle);
    LONGLONG total[ValueCount] = {};
    total[Cpu] = idle[Cpu];

    if (DIR* dir = opendir("/proc")) {
        std::u16string name;
        while (const dirent* entry = readdir(dir)) {
            LONGLONG values[ValueCount] = {};
            if (!IsPid(entry->d_name) ||
                ReadProcess(dirfd(dir), entry->d_name, units, values, name) != Read::Whole)
                continue;
            writer.addInstance(name, values);
            for (int i : {Cpu, Faults, ReadOps, WriteOps, ReadBytes, WriteBytes, WorkingSet})
                total[i] += values[i];
        }
        closedir(dir);
    }
    writer.addInstance(u"_Total", total);
    writer.endObject();
}

} // namespace platform::registry
