// The sample store: the current and the previous sample of the performance data, as the
// extraction decodes it (cumulative counts raw, timers in microseconds, levels as they stand).
#pragma once

#include "perf/instance_name.h"
#include "platform/platform.h"

struct MemorySample {
    double availableBytes;
    double cacheBytes;
    double pageFaults;
    double transitionFaults;
};

// One record per disk instance; two disks whose first 3 characters agree have one each.
struct DiskSample {
    // Which instance of the data block being walked the record belongs to, as for processes.
    const PERF_INSTANCE_DEFINITION* instanceKey;
    char diskName[3 * CharBytesMax + 1]; // first 3 characters of the instance name, blank-filled
    double diskTime;                     // microseconds busy
    double transfers;
    double transferBytes;
};

// One record per process instance. A process is known across samples by its id and start
// time (elapsedTime): exec changes its name, not the process.
struct ProcessSample {
    // Which instance of the data block being walked the record belongs to; meaningless
    // once that snapshot is over.
    const PERF_INSTANCE_DEFINITION* instanceKey;
    char processName[15 * CharBytesMax + 1]; // first 15 characters of the name, blank-filled
    double processId;
    double elapsedTime;
    double processorTime; // microseconds
    double fileReadOps;
    double fileWriteOps;
    double fileReadBytes;
    double fileWriteBytes;
    double pageFaults;
    double workingSet;
    double priorityBase;
    int32_t displayPos; // place in the resources report's process list
};

// Record arrays are allocated with new[], the Memory records with new.
struct SampleStoreRec {
    MemorySample* curMemory;
    MemorySample* prevMemory;
    DiskSample* curDisks;
    int32_t curDiskCount;
    DiskSample* prevDisks;
    int32_t prevDiskCount;
    ProcessSample* curProcesses;
    int32_t curProcessCount;
    ProcessSample* prevProcesses;
    int32_t prevProcessCount;
    SYSTEMTIME curTime; // UTC, from the data block
    SYSTEMTIME prevTime;
    // Counts the rotations and releases, so that a reader keeping what it worked out from
    // one sample knows when the store holds another.
    uint64_t sampleSerial;
};

extern SampleStoreRec SampleStore;

// Releases the previous sample and moves the current one into its place, leaving the current
// side empty.
void RotateSampleStore();

// Releases every record (at shutdown): prevMemory, curMemory, prevDisks, curDisks,
// prevProcesses, curProcesses, in that order. The store is empty afterwards, times kept.
void FreeSampleStore();
