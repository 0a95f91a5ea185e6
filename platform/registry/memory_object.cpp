// Memory, an object without instances: /proc/meminfo, and the faults of /proc/vmstat as the
// machine's counters read them.
#include <fcntl.h>

#include "platform/registry/live_objects.h"
#include "platform/registry/proc_files.h"
#include "platform/registry/titles.h"

namespace platform::registry {

MemoryObject::MemoryObject() {
    meminfo_.open(AT_FDCWD, "/proc/meminfo");
}

void MemoryObject::add(BlockWriter& writer, const MachineCounters& machine) {
    static constexpr CounterSpec counters[] = {
        {TitleAvailableBytes, PERF_COUNTER_LARGE_RAWCOUNT},
        {TitleCacheBytes, PERF_COUNTER_LARGE_RAWCOUNT},
        {TitlePageFaults, PERF_COUNTER_BULK_COUNT},
        {TitleTransitionFaults, PERF_COUNTER_BULK_COUNT},
    };
    char meminfo[8192];
    if (meminfo_.read(meminfo, sizeof meminfo) < 0) meminfo[0] = '\0';
    // meminfo counts kB of 1024 bytes.
    const uint64_t available = KeyedNumber(meminfo, "MemAvailable:") * 1024;
    const uint64_t cache =
        (KeyedNumber(meminfo, "Cached:") + KeyedNumber(meminfo, "Buffers:")) * 1024;
    const LONGLONG faults = machine.faults, majorFaults = machine.majorFaults;
    const LONGLONG values[] = {
        static_cast<LONGLONG>(available), static_cast<LONGLONG>(cache), faults,
        // Minor faults are served from memory: the nearest thing to a transition fault here.
        faults >= majorFaults ? faults - majorFaults : 0};
    writer.beginObject(TitleMemory, counters, false, SinceBoot100ns(), liveTimerFrequency);
    writer.addValues(values);
    writer.endObject();
}

} // namespace platform::registry
