// Process: every pid from /proc/PID/stat and /proc/PID/io, with Idle and _Total.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/registry/live_objects.h"
#include "platform/registry/proc_files.h"
#include "platform/registry/process_table.h"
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

} // namespace

ProcessObject::ProcessObject() : records_(MakeProcessRecords()) {
    stat_.open(AT_FDCWD, "/proc/stat");
}

// Idle: the time every CPU spent idle or waiting for I/O, from the first line of /proc/stat.
LONGLONG ProcessObject::idleTime() const {
    char buffer[512];
    if (stat_.read(buffer, sizeof buffer) <= 0) return 0;
    const char* p = buffer;
    if (std::strncmp(p, "cpu ", 4) != 0) return 0;
    p += 4;
    uint64_t fields[5] = {}; // user nice system idle iowait
    for (uint64_t& field : fields)
        field = ScanNumber(p);
    return static_cast<LONGLONG>(fields[3] + fields[4]) * per100nsTick_;
}

void ProcessObject::add(BlockWriter& writer) {
    writer.beginObject(TitleProcess, counters, true, SinceBoot100ns(), liveTimerFrequency);
    // Idle and _Total have pid 0 and count from boot.
    LONGLONG idle[ValueCount] = {};
    idle[Cpu] = idleTime();
    writer.addInstance(u"Idle", idle);

    LONGLONG total[ValueCount] = {};
    std::u16string name;
    for (const ProcessRead& process : records_->sample()) {
        const ProcessValues& v = process.values;
        const LONGLONG values[ValueCount] = {v.pid,        v.cpu,      v.start,     v.faults,
                                             v.readOps,    v.writeOps, v.readBytes, v.writeBytes,
                                             v.workingSet, v.priority};
        Utf16FromUtf8(process.name, name);
        writer.addInstance(name, values);
        for (int i : {Cpu, Faults, ReadOps, WriteOps, ReadBytes, WriteBytes, WorkingSet})
            total[i] += values[i];
    }
    // _Total never goes backwards when a process ends. It counts the time and faults of the
    // processes that ended too. Their file counts live on in the io of whoever reaped them,
    // save where nobody did (a parent that ignores its children's end): there _Total holds
    // its last file counts until the living pass them. The working set is the live
    // processes' alone.
    total[Cpu] += idle[Cpu] + records_->ended().cpu;
    total[Faults] += records_->ended().faults;
    for (int i : {ReadOps, WriteOps, ReadBytes, WriteBytes}) {
        total[i] = std::max(total[i], lastTotal_[i]);
        lastTotal_[i] = total[i];
    }
    writer.addInstance(u"_Total", total);
    writer.endObject();
}

} // namespace platform::registry
