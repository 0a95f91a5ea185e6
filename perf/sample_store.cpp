/*
 * Keeps two generations of samples by moving pointers: a rotation frees the older records, hands
 * the newer ones over uncopied and nulls the current side for the extraction to fill.
 */
#include "perf/sample_store.h"

SampleStoreRec SampleStore = {};

void RotateSampleStore() {
    delete SampleStore.prevMemory;
    SampleStore.prevMemory = SampleStore.curMemory;
    SampleStore.curMemory = nullptr;

    delete[] SampleStore.prevDisks;
    SampleStore.prevDisks = SampleStore.curDisks;
    SampleStore.prevDiskCount = SampleStore.curDiskCount;
    // The null makes the extraction allocate a fresh array, sized for the next block, at its first
    // disk record.
    SampleStore.curDisks = nullptr;
    SampleStore.curDiskCount = 0;

    delete[] SampleStore.prevProcesses;
    SampleStore.prevProcesses = SampleStore.curProcesses;
    SampleStore.prevProcessCount = SampleStore.curProcessCount;
    SampleStore.curProcesses = nullptr;
    SampleStore.curProcessCount = 0;

    // curTime keeps its old value until the next block's header is read.
    SampleStore.prevTime = SampleStore.curTime;
    ++SampleStore.sampleSerial;
}

void FreeSampleStore() {
    delete SampleStore.prevMemory;
    delete SampleStore.curMemory;
    delete[] SampleStore.prevDisks;
    delete[] SampleStore.curDisks;
    delete[] SampleStore.prevProcesses;
    delete[] SampleStore.curProcesses;
    SampleStore.prevMemory = SampleStore.curMemory = nullptr;
    SampleStore.prevDisks = SampleStore.curDisks = nullptr;
    SampleStore.prevProcesses = SampleStore.curProcesses = nullptr;
    SampleStore.prevDiskCount = SampleStore.curDiskCount = 0;
    SampleStore.prevProcessCount = SampleStore.curProcessCount = 0;
    ++SampleStore.sampleSerial;
}
