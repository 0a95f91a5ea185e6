#include "exporter/sample.h"

#include <time.h>

#include <algorithm>

#include "exporter/utf8_name.h"
#include "perf/counter_table.h"
#include "perf/extract_counter.h"
#include "perf/snapshot.h"

namespace {

// The whole names of the instances of the snapshot being taken, with the instance that the
// records are keyed by, in the order of the walk, which goes forward through the block: by
// address. The first namedCount are this walk's; the rest keep their room for the next.
struct Named {
    const PERF_INSTANCE_DEFINITION* instance;
    std::string name;
};
std::vector<Named> names;
size_t namedCount;
const PERF_INSTANCE_DEFINITION* lastNamed;

size_t nextName;

void ForgetNames() {
    namedCount = 0;
    nextName = 0;
    lastNamed = nullptr;
}

void KeepNames(const PERF_OBJECT_TYPE* object, const PERF_INSTANCE_DEFINITION* instance,
               const PERF_COUNTER_DEFINITION* counter, const PERF_COUNTER_BLOCK* block) {
    ExtractCounter(object, instance, counter, block);
    if (!instance || instance == lastNamed) return;
    const DWORD index = object->ObjectNameTitleIndex;
    if (index != CounterTable.titleIndex[ceProcess] &&
        index != CounterTable.titleIndex[ceLogicalDisk])
        return;
    lastNamed = instance;
    if (namedCount == names.size()) names.emplace_back();
    Named& named = names[namedCount++];
    named.instance = instance;
    InstanceNameUtf8(instance, named.name);
}

// The name of an instance; records asked for in the order of the walk find theirs next to the
// last one found.
const std::string& NameOf(const PERF_INSTANCE_DEFINITION* key) {
    static const std::string none;
    if (nextName < namedCount && names[nextName].instance == key) return names[nextName++].name;
    const auto end = names.begin() + static_cast<std::ptrdiff_t>(namedCount);
    const auto found = std::lower_bound(names.begin(), end, key,
                                        [](const Named& named, const PERF_INSTANCE_DEFINITION* at) {
                                            return std::less<>()(named.instance, at);
                                        });
    if (found == end || found->instance != key) return none;
    nextName = static_cast<size_t>(found - names.begin()) + 1;
    return found->name;
}

// The first count process records of the walk just made, Idle and _Total left out.
void CopyProcesses(std::vector<ExportedProcess>& processes, int32_t count) {
    processes.clear();
    processes.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const ProcessSample& process = SampleStore.curProcesses[i];
        // Idle and _Total are the machine's, not a process's.
        if (process.processId == 0) continue;
        ExportedProcess& out = processes.emplace_back();
        out.name = NameOf(process.instanceKey);
        out.pid = static_cast<int64_t>(process.processId);
        out.start = process.elapsedTime;
        out.counts = {process.processorTime / 1e6, process.fileReadOps,    process.fileWriteOps,
                      process.fileReadBytes,       process.fileWriteBytes, process.pageFaults};
        out.workingSetBytes = process.workingSet;
        out.priority = process.priorityBase;
    }
}

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

} // namespace

void TakeExportedSample(ExportedSample& sample) {
    const double cpuBefore = ThreadCpuSeconds();
    ForgetNames();
    TakeSnapshotWith(KeepNames);

    sample.time = SampleStore.curTime;
    sample.memory = SampleStore.curMemory ? *SampleStore.curMemory : MemorySample{};
    sample.disks.clear();
    for (int32_t i = 0; i < SampleStore.curDiskCount; ++i) {
        const DiskSample& disk = SampleStore.curDisks[i];
        const std::string& name = NameOf(disk.instanceKey);
        if (name == "_Total") continue;
        // Timers come from the extraction in microseconds.
        sample.disks.push_back({name, disk.diskTime / 1e6, disk.transfers, disk.transferBytes});
    }
    CopyProcesses(sample.processes, SampleStore.curProcessCount);
    ForgetNames();
    sample.sampleCpuSeconds = ThreadCpuSeconds() - cpuBefore;
}

bool TakeEndedProcesses(EndedSince& ended) {
    ForgetNames();
    // The walk is a sample of its own in the store: the exporter keeps no previous sample there.
    const bool told = TakeNamedSnapshot("Ended", KeepNames);
    // The block ends with _Lost, whose ID Process counts the ends the system lost.
    const int32_t count = told ? SampleStore.curProcessCount : 0;
    if (count > 0) {
        ended.lost = SampleStore.curProcesses[count - 1].processId;
        CopyProcesses(ended.processes, count - 1);
    } else {
        ended.processes.clear();
    }
    ForgetNames();
    return told;
}
