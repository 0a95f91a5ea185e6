// One sample as the exporter serves it: the records the extraction stored, with each disk's
// and process's whole name (the records keep a cut of it for the window's columns), in the
// units of the exposition.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "perf/sample_store.h"

// What a process has counted since it started.
struct ProcessCounts {
    double cpuSeconds = 0;
    double readOps = 0, writeOps = 0;
    double readBytes = 0, writeBytes = 0;
    double pageFaults = 0;
};

struct ExportedProcess {
    std::string name; // UTF-8, whole
    int64_t pid = 0;
    double start = 0; // the Elapsed Time counter: with the pid, it tells one process from another
    ProcessCounts counts;
    double workingSetBytes = 0;
    double priority = 0;
};

struct ExportedDisk {
    std::string name; // the mount point, or the device name
    double busySeconds = 0;
    double transfers = 0;
    double bytes = 0;
};

struct ExportedSample {
    SYSTEMTIME time{}; // UTC, from the data block
    MemorySample memory{};
    std::vector<ExportedDisk> disks;        // without _Total: a sum is the scraper's to make
    std::vector<ExportedProcess> processes; // without Idle and _Total (pid 0)
    double sampleCpuSeconds = 0;            // what taking this sample cost this process
};

// Takes a sample through the snapshot and extraction into sample. Every failure of the
// snapshot ends the program through FatalMessage.
void TakeExportedSample(ExportedSample& sample);

// The processes that ended since the last time asked, with their figures at their end, as the
// source that sees processes end (BPF) tells them.
struct EndedSince {
    std::vector<ExportedProcess> processes;
    double lost = 0; // ended processes whose figures the system lost, since it started
};
// Asks for them, through the same snapshot and extraction (the sample store's current side is
// theirs afterwards): false where the system does not tell of ended processes.
bool TakeEndedProcesses(EndedSince& ended);
