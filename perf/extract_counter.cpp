#include "perf/extract_counter.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>

#include "perf/counter_table.h"
#include "perf/fatal_message.h"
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

// How far one object's current record array is filled. room is what the array was
// allocated with: a block may hold two objects of one title index, and the second one's
// instance count says nothing about the first one's array. keysAscending tells whether the
// records were made in the order of their instances in the block, as a walk makes them: then
// an instance beyond the last record's is new and the search for it stays constant, so that a
// walk stays linear in the instances; out of that order the search looks at every record.
struct Filling {
    size_t room;
    bool keysAscending;
};
Filling processFilling, diskFilling;

template <typename Record>
Record* FindByInstance(Record* records, int32_t count, bool keysAscending,
                       const PERF_INSTANCE_DEFINITION* instance) {
    if (count > 0) {
        Record& last = records[count - 1];
        if (last.instanceKey == instance) return &last;
        if (keysAscending && std::less<>()(last.instanceKey, instance)) return nullptr;
    }
    for (int32_t i = 0; i < count; ++i)
        if (records[i].instanceKey == instance) return &records[i];
    return nullptr;
}

// The record of the instance, made (zeroed, keyed and named from the instance) at its first
// counter; the array is allocated at the object's first record. bug ends the program when a
// new record would pass the room.
template <typename Record, size_t NameSize>
Record& InstanceRecord(Record*& records, int32_t& count, Filling& filling,
                       char (Record::*name)[NameSize], const char* bug,
                       const PERF_OBJECT_TYPE* object, const PERF_INSTANCE_DEFINITION* instance) {
    if (!records) {
        filling = {Room(object), true};
        records = new (std::nothrow) Record[filling.room];
        if (!records) FatalMessage("new() failure");
        count = 0;
    }
    if (Record* found = FindByInstance(records, count, filling.keysAscending, instance))
        return *found;
    if (static_cast<size_t>(count) >= std::min(Room(object), filling.room)) FatalMessage("%s", bug);
    Record& record = records[count];
    record = Record{};
    record.instanceKey = instance;
    InstanceName8(instance, record.*name, NameSize);
    if (count > 0 && !std::less<>()(records[count - 1].instanceKey, instance))
        filling.keysAscending = false;
    ++count;
    return record;
}

ProcessSample& ProcessRecord(const PERF_OBJECT_TYPE* object,
                             const PERF_INSTANCE_DEFINITION* instance) {
    return InstanceRecord(SampleStore.curProcesses, SampleStore.curProcessCount, processFilling,
                          &ProcessSample::processName, "bug 1", object, instance);
}

// Disks are found by their instance like processes, so that two disks whose names agree in
// the 3 characters kept have a record each.
DiskSample& DiskRecord(const PERF_OBJECT_TYPE* object, const PERF_INSTANCE_DEFINITION* instance) {
    return InstanceRecord(SampleStore.curDisks, SampleStore.curDiskCount, diskFilling,
                          &DiskSample::diskName, "bug 2", object, instance);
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
