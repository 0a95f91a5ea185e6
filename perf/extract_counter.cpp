#include "perf/extract_counter.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>

#include "app/fatal_message.h"
#include "perf/counter_table.h"
#include "perf/instance_name.h"
#include "perf/sample_store.h"

namespace {

// Where each watched counter goes: its catalogue entry and the record field.
template <typename Record> struct Route {
    int entry;
    double Record::*field;
};

constexpr Route<MemorySample> memoryRoutes[] = {
    {ceAvailableBytes, &MemorySample::availableBytes},
    {ceCacheBytes, &MemorySample::cacheBytes},
    {ceMemoryPageFaults, &MemorySample::pageFaults},
    {ceTransitionFaults, &MemorySample::transitionFaults},
};
constexpr Route<DiskSample> diskRoutes[] = {
    {ceDiskTime, &DiskSample::diskTime},
    {ceDiskTransfers, &DiskSample::transfers},
    {ceDiskBytes, &DiskSample::transferBytes},
};
constexpr Route<ProcessSample> processRoutes[] = {
    {ceIdProcess, &ProcessSample::processId},
    {ceElapsedTime, &ProcessSample::elapsedTime},
    {ceProcessorTime, &ProcessSample::processorTime},
    {ceFileReadOps, &ProcessSample::fileReadOps},
    {ceFileWriteOps, &ProcessSample::fileWriteOps},
    {ceFileReadBytes, &ProcessSample::fileReadBytes},
    {ceFileWriteBytes, &ProcessSample::fileWriteBytes},
    {ceProcessPageFaults, &ProcessSample::pageFaults},
    {ceWorkingSet, &ProcessSample::workingSet},
    {cePriorityBase, &ProcessSample::priorityBase},
};

template <typename Record, size_t N>
void Store(const Route<Record> (&routes)[N], Record& record, DWORD counterIndex, double value) {
    for (const Route<Record>& route : routes)
        if (CounterTable.titleIndex[route.entry] == counterIndex) record.*route.field = value;
}

size_t Room(const PERF_OBJECT_TYPE* object) {
    return static_cast<size_t>(std::max<LONG>(object->NumInstances, 0));
}

// What the current record arrays were allocated with. A block may hold two objects of one
// title index, and the second one's instance count says nothing about the first one's array.
size_t processRoom, diskRoom;

// Whether the process records were made in the order of their instances in the block, as a
// walk makes them. Then an instance beyond the last record's is new, and the search for it
// stays constant; out of that order the search looks at every record.
bool processKeysAscending;

ProcessSample* FindProcess(const PERF_INSTANCE_DEFINITION* instance) {
    const int32_t count = SampleStore.curProcessCount;
    if (count > 0) {
        ProcessSample& last = SampleStore.curProcesses[count - 1];
        if (last.instanceKey == instance) return &last;
        if (processKeysAscending && std::less<>()(last.instanceKey, instance)) return nullptr;
    }
    for (int32_t i = 0; i < count; ++i)
        if (SampleStore.curProcesses[i].instanceKey == instance)
            return &SampleStore.curProcesses[i];
    return nullptr;
}

ProcessSample& ProcessRecord(const PERF_OBJECT_TYPE* object,
                             const PERF_INSTANCE_DEFINITION* instance) {
    if (!SampleStore.curProcesses) {
        processRoom = Room(object);
        SampleStore.curProcesses = new (std::nothrow) ProcessSample[processRoom];
        if (!SampleStore.curProcesses) FatalMessage("new() failure");
        SampleStore.curProcessCount = 0;
        processKeysAscending = true;
    }
    if (ProcessSample* found = FindProcess(instance)) return *found;
    const int32_t count = SampleStore.curProcessCount;
    if (static_cast<size_t>(count) >= std::min(Room(object), processRoom)) FatalMessage("bug 1");
    ProcessSample& record = SampleStore.curProcesses[count];
    record = ProcessSample{};
    record.instanceKey = instance;
    InstanceName8(instance, record.processName, sizeof record.processName);
    if (count > 0 && !std::less<>()(SampleStore.curProcesses[count - 1].instanceKey, instance))
        processKeysAscending = false;
    ++SampleStore.curProcessCount;
    return record;
}

DiskSample& DiskRecord(const PERF_OBJECT_TYPE* object, const PERF_INSTANCE_DEFINITION* instance) {
    if (!SampleStore.curDisks) {
        diskRoom = Room(object);
        SampleStore.curDisks = new (std::nothrow) DiskSample[diskRoom];
        if (!SampleStore.curDisks) FatalMessage("new() failure");
        SampleStore.curDiskCount = 0;
    }
    char name[sizeof DiskSample::diskName];
    InstanceName8(instance, name, sizeof name);
    for (int32_t i = 0; i < SampleStore.curDiskCount; ++i)
        if (std::strcmp(SampleStore.curDisks[i].diskName, name) == 0)
            return SampleStore.curDisks[i];
    const int32_t count = SampleStore.curDiskCount;
    if (static_cast<size_t>(count) >= std::min(Room(object), diskRoom)) FatalMessage("bug 2");
    DiskSample& record = SampleStore.curDisks[count];
    record = DiskSample{};
    std::memcpy(record.diskName, name, sizeof name);
    ++SampleStore.curDiskCount;
    return record;
}

} // namespace

double DecodeCounter(const PERF_OBJECT_TYPE* object, const PERF_COUNTER_DEFINITION* counter,
                     const PERF_COUNTER_BLOCK* block) {
    const BYTE* data = reinterpret_cast<const BYTE*>(block) + counter->CounterOffset;
    const DWORD type = counter->CounterType;
    DWORD low;
    std::memcpy(&low, data, sizeof low);
    double value = low;
    if (type & PERF_SIZE_LARGE) {
        LONG high;
        std::memcpy(&high, data + sizeof low, sizeof high);
        value = high * 4294967296.0 + low;
    }
    if (type & PERF_COUNTER_RATE) {
        if (type & PERF_TIMER_100NS) value *= 0.1;
        if (type & PERF_OBJECT_TIMER) value = value / object->PerfFreq.LowPart * 1000000;
    }
    return value;
}

void ExtractCounter(const PERF_OBJECT_TYPE* object, const PERF_INSTANCE_DEFINITION* instance,
                    const PERF_COUNTER_DEFINITION* counter, const PERF_COUNTER_BLOCK* block) {
    const double value = DecodeCounter(object, counter, block);
    const DWORD objectIndex = object->ObjectNameTitleIndex;
    const DWORD counterIndex = counter->CounterNameTitleIndex;
    // Processes and disks are records per instance; an object of theirs that comes without
    // instances has nothing to store its values in, and they are dropped.
    if (objectIndex == CounterTable.titleIndex[ceProcess] && instance)
        Store(processRoutes, ProcessRecord(object, instance), counterIndex, value);
    if (objectIndex == CounterTable.titleIndex[ceLogicalDisk] && instance)
        Store(diskRoutes, DiskRecord(object, instance), counterIndex, value);
    if (objectIndex == CounterTable.titleIndex[ceMemory]) {
        if (!SampleStore.curMemory) {
            SampleStore.curMemory = new (std::nothrow) MemorySample{};
            if (!SampleStore.curMemory) FatalMessage("new() failure");
        }
        Store(memoryRoutes, *SampleStore.curMemory, counterIndex, value);
    }
}
