// Memory, an object without instances: /proc/meminfo and /proc/vmstat.
#include "platform/registry/live_objects.h"
#include "platform/registry/proc_files.h"
#include "platform/registry/titles.h"

namespace platform::registry {

void AddMemoryObject(BlockWriter& writer) {
    static constexpr CounterSpec counters[] = {
        {TitleAvailableBytes, PERF_COUNTER_LARGE_RAWCOUNT},
        {TitleCacheBytes, PERF_COUNTER_LARGE_RAWCOUNT},
        {TitlePageFaults, PERF_COUNTER_BULK_COUNT},
        {TitleTransitionFaults, PERF_COUNTER_BULK_COUNT},
    };
    std::string meminfo, vmstat;
    ReadWholeFile("/proc/meminfo", meminfo);
    ReadWholeFile("/proc/vmstat", vmstat);
    // meminfo counts kB of 1024 bytes.
    const uint64_t available = KeyedNumber(meminfo.c_str(), "MemAvailable:") * 1024;
    const uint64_t cache =
        (KeyedNumber(meminfo.c_str(), "Cached:") + KeyedNumber(meminfo.c_str(), "Buffers:")) * 1024;
    const uint64_t faults = KeyedNumber(vmstat.c_str(), "pgfault");
    const uint64_t majorFaults = KeyedNumber(vmstat.c_str(), "pgmajfault");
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
