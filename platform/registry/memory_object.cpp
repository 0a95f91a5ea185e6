// Memory, an object without instances: /proc/meminfo and /proc/vmstat.
#include <fcntl.h>

#include "platform/registry/live_objects.h"
#include "platform/registry/proc_files.h"
#include "platform/registry/titles.h"

namespace platform::registry {

MemoryObject::MemoryObject() {
    meminfo_.open(AT_FDCWD, "/proc/meminfo");
    vmstat_.open(AT_FDCWD, "/proc/vmstat");
}

void MemoryObject::add(BlockWriter& writer) {
    static constexpr CounterSpec counters[] = {
        {TitleAvailableBytes, PERF_COUNTER_LARGE_RAWCOUNT},
        {TitleCacheBytes, PERF_COUNTER_LARGE_RAWCOUNT},
        {TitlePageFaults, PERF_COUNTER_BULK_COUNT},
        {TitleTransitionFaults, PERF_COUNTER_BULK_COUNT},
    };
    // meminfo is made whole at each read; vmstat a line at a time.
    char meminfo[8192];
    if (meminfo_.read(meminfo, sizeof meminfo) < 0) meminfo[0] = '\0';
    if (!vmstat_.readAll(vmstatText_)) vmstatText_.clear();
    const char* vmstat = vmstatText_.c_str();
    // meminfo counts kB of 1024 bytes.
    const uint64_t available = KeyedNumber(meminfo, "MemAvailable:") * 1024;
    const uint64_t cache =
        (KeyedNumber(meminfo, "Cached:") + KeyedNumber(meminfo, "Buffers:")) * 1024;
    const uint64_t faults = KeyedNumber(vmstat, "pgfault");
    const uint64_t majorFaults = KeyedNumber(vmstat, "pgmajfault");
    const LONGLONG values[] = {
        static_cast<LONGLONG>(available), static_cast<LONGLONG>(cache),
        static_cast<LONGLONG>(faults),
        // Minor faults are served from memory: the nearest thing to a transition fault here.
        static_cast<LONGLONG>(faults >= majorFaults ? faults - majorFaults : 0)};
    writer.beginObject(TitleMemory, counters, false, SinceBoot100ns(), liveTimerFrequency);
    writer.addValues(values);
    writer.endObject();
}

} // namespace platform::registry
