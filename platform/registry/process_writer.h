// The Process object as every process source writes it: one instance for each process record,
// then Idle and _Total. A source hands over its records and the file counts of every process
// it knows of; Idle and the rest of _Total come from the machine's own counters, so that any
// two sources give the same _Total.
#pragma once

#include <span>
#include <string_view>

#include "platform/api/base.h"
#include "platform/registry/block_writer.h"
#include "platform/registry/machine_counters.h"

namespace platform::registry {

// File operations and bytes, as /proc/PID/io counts them: read and write calls, and the bytes
// they moved.
struct IoCounts {
    LONGLONG readOps = 0, writeOps = 0, readBytes = 0, writeBytes = 0;

    IoCounts& operator+=(const IoCounts& other);
    IoCounts& operator-=(const IoCounts& other);
    friend IoCounts operator+(IoCounts a, const IoCounts& b) { return a += b; }
    friend IoCounts operator-(IoCounts a, const IoCounts& b) { return a -= b; }
    bool operator==(const IoCounts&) const = default;
};
// Each count the larger of the two.
IoCounts Larger(const IoCounts& a, const IoCounts& b);

// One process's figures: times in 100 ns units, sizes in bytes. Its file counts are its own,
// without what the kernel hands it from the children it reaps.
struct ProcessValues {
    LONGLONG pid = 0;
    LONGLONG cpu = 0;   // user and system time
    LONGLONG start = 0; // since boot
    LONGLONG faults = 0;
    IoCounts io;
    LONGLONG workingSet = 0;
    LONGLONG priority = 0;
};

struct ProcessRead {
    std::string_view name; // the command name, as the kernel holds it
    ProcessValues values;
};

// The processor time to give for a time counted, given what was given at the last sample and
// the time that has passed since on the reports' clock: never less than before, and never more
// than `processors` could have run since. A counter read in clock ticks, or a moment away from
// the block's time stamp, runs ahead of the clock in one interval and behind it in the next;
// what is held back here is given in the next interval.
LONGLONG WithinClock(LONGLONG counted, LONGLONG given, LONGLONG elapsed, LONGLONG processors);

// What the children of a process that ended had counted, waiting for it to be seen reaping
// them: those that ended since the last sample, and those of the sample before. Both sources
// keep them apart from what they know of each process, since few processes have any.
struct HandedCounts {
    IoCounts now, before;
};
// Settles a parent's waiting counts at a sample, once every end seen is in them: a parent seen
// reaping holds them in its whole io, so they come off its own counts unless those are its one
// thread's (ioOwn); else what waited a sample longer went to nobody (added to unclaimed).
// False when nothing waits any more.
bool SettleHanded(HandedCounts& handed, bool reaping, bool ioOwn, IoCounts& own,
                  IoCounts& unclaimed);

// The Process object of processes that ended, as the query of ended processes gives it: one
// instance for each, with what it had counted at its end, then _Lost, whose ID Process is how
// many ended processes' figures were lost (so that real processes keep pid and name apart).
void WriteEndedProcesses(BlockWriter& writer, std::span<const ProcessRead> ended, LONGLONG lost);

class ProcessWriter {
  public:
    // Adds the Process object to the block: the records in their order, then Idle and _Total.
    // everyProcessIo: the file counts of every process since boot as far as the source knows
    // them, those of the processes that ended too.
    void write(BlockWriter& writer, const MachineCounters& machine,
               std::span<const ProcessRead> processes, const IoCounts& everyProcessIo);

  private:
    LONGLONG clock_ = -1; // of the last block written; -1 before the first
    LONGLONG idle_ = 0, total_ = 0;
    IoCounts io_;
};

} // namespace platform::registry
