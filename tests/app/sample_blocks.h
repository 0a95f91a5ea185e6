// Prepared samples for the application's tests: plain descriptions of memory, disks and
// processes, made into data blocks in the layout the live source serves.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace testdata {

struct Disk {
    std::u16string name;
    LONGLONG busy100ns = 0; // busy time, 100 ns units
    LONGLONG transfers = 0;
    LONGLONG bytes = 0;
};

struct Process {
    std::u16string name;
    LONGLONG pid = 0;
    LONGLONG cpu100ns = 0; // CPU time, 100 ns units
    LONGLONG start = 0;
    LONGLONG faults = 0;
    LONGLONG readOps = 0, writeOps = 0, readBytes = 0, writeBytes = 0;
    LONGLONG workingSet = 0;
    LONGLONG priority = 20;
};

struct Sample {
    SYSTEMTIME time = {}; // UTC
    LONGLONG available = 0, cache = 0, faults = 0, transitionFaults = 0;
    std::vector<Disk> disks;
    std::vector<Process> processes;
};

SYSTEMTIME At(int hour, int minute, int second, int milliseconds);

std::vector<BYTE> Block(const Sample& sample);

// Puts the built-in name table and these samples' blocks (served in order, the last one
// staying) in place of the live source.
void InstallSamples(const std::vector<Sample>& samples);

} // namespace testdata
