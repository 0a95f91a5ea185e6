// The machine's own counters of processor time and page faults, read once for each block at its
// time stamp: the Process object's Idle and _Total, and the Memory object's faults, all come
// from this one reading, so that they count every task, also those that started and ended
// between two samples.
#pragma once

#include <string>

#include "platform/api/base.h"
#include "platform/registry/proc_files.h"

namespace platform::registry {

struct MachineCounters {
    // The block's time stamp in 100 ns units, cut to the millisecond as the block's SystemTime
    // is: the clock by which the reports measure an interval.
    LONGLONG clock = 0;
    LONGLONG processors = 1; // online
    // Times in 100 ns units, summed over the processors. Busy: running tasks (user, nice,
    // system) or serving interrupts; idle: idle or waiting for I/O. Time stolen by a
    // hypervisor is neither: nothing here ran in it.
    LONGLONG busy = 0, idle = 0;
    LONGLONG faults = 0, majorFaults = 0; // since boot
};

// The processor times of a /proc/stat text: its first line, and the number of processor lines
// after it. per100nsTick is the length of the text's clock tick in 100 ns units.
void ParseProcessorTimes(const char* text, LONGLONG per100nsTick, MachineCounters& counters);

class MachineCounterFiles {
  public:
    MachineCounterFiles();
    // Reads the counters now; clock is the block's time stamp.
    MachineCounters read(LONGLONG clock);

  private:
    KeptFile stat_, vmstat_;
    std::string statText_, vmstatText_;
    LONGLONG per100nsTick_;
};

} // namespace platform::registry
