/*
 * Turns process records into instances of the Process object, for live processes and ended ones
 * alike; both writers share one counter layout, filled through Values. ProcessWriter carries the
 * clock, processor times and file counts it last gave into the next block, so one object has to
 * write successive blocks for its totals to hold steady. WithinClock and SettleHanded keep nothing
 * themselves: the caller passes in what was given or is waiting, and stores the outcome.
 */
#include "platform/registry/process_writer.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "platform/registry/live_objects.h"
#include "platform/registry/proc_files.h"
#include "platform/registry/titles.h"

namespace platform::registry {
namespace {

constexpr CounterSpec counters[] = {
    {TitleIdProcess, PERF_COUNTER_RAWCOUNT},
    {TitleProcessorTime, PERF_100NSEC_TIMER},
    {TitleElapsedTime, PERF_ELAPSED_TIME},
    {TitlePageFaults, PERF_COUNTER_BULK_COUNT},
    {TitleFileReadOperations, PERF_COUNTER_BULK_COUNT},
    {TitleFileWriteOperations, PERF_COUNTER_BULK_COUNT},
    {TitleFileReadBytes, PERF_COUNTER_BULK_COUNT},
    {TitleFileWriteBytes, PERF_COUNTER_BULK_COUNT},
    {TitleWorkingSet, PERF_COUNTER_LARGE_RAWCOUNT},
    // 8 bytes, so that the negative priorities of real-time processes keep their sign.
    {TitlePriorityBase, PERF_COUNTER_LARGE_RAWCOUNT},
};

// The counter values of an instance, in the order of the counters.
struct InstanceValues {
    LONGLONG value[10];
};
// Checks the number of values only. They all have one type, so a value out of order in Values
// still compiles and appears under another counter's title.
static_assert(std::size(InstanceValues{}.value) == std::size(counters));

InstanceValues Values(const ProcessValues& v) {
    return {{v.pid, v.cpu, v.start, v.faults, v.io.readOps, v.io.writeOps, v.io.readBytes,
             v.io.writeBytes, v.workingSet, v.priority}};
}

} // namespace

IoCounts& IoCounts::operator+=(const IoCounts& other) {
    readOps += other.readOps;
    writeOps += other.writeOps;
    readBytes += other.readBytes;
    writeBytes += other.writeBytes;
    return *this;
}

IoCounts& IoCounts::operator-=(const IoCounts& other) {
    readOps -= other.readOps;
    writeOps -= other.writeOps;
    readBytes -= other.readBytes;
    writeBytes -= other.writeBytes;
    return *this;
}

IoCounts Larger(const IoCounts& a, const IoCounts& b) {
    return {std::max(a.readOps, b.readOps), std::max(a.writeOps, b.writeOps),
            std::max(a.readBytes, b.readBytes), std::max(a.writeBytes, b.writeBytes)};
}

// With 1000 given, 100 elapsed and 4 processors the ceiling is 1400: a count of 1500 gives 1400,
// one of 900 gives 1000. A clock that steps back counts as no time passed, so the ceiling never
// drops below what was given.
LONGLONG WithinClock(LONGLONG counted, LONGLONG given, LONGLONG elapsed, LONGLONG processors) {
    return std::max(given, std::min(counted, given + std::max<LONGLONG>(elapsed, 0) * processors));
}

bool SettleHanded(HandedCounts& handed, bool reaping, bool ioOwn, IoCounts& own,
                  IoCounts& unclaimed) {
    if (reaping) {
        // Both batches come off, as either may have been reaped in this interval. The counts in
        // handed stay as they are; the false returned tells the caller that they are used up.
        if (!ioOwn) own -= handed.now + handed.before;
        return false;
    }
    unclaimed += handed.before;
    // Ages the newer batch by one sample. With 3 reads in before and 5 in now, 3 go to unclaimed
    // and 5 wait; a next call without new ends passes on those 5 and returns false.
    handed.before = std::exchange(handed.now, {});
    return handed.before != IoCounts{};
}

void WriteEndedProcesses(BlockWriter& writer, std::span<const ProcessRead> ended, LONGLONG lost) {
    writer.beginObject(TitleProcess, counters, true, SinceBoot100ns(), liveTimerFrequency);
    std::u16string name;
    for (const ProcessRead& process : ended) {
        Utf16FromUtf8(process.name, name);
        writer.addInstance(name, Values(process.values).value);
    }
    ProcessValues lostEnds;
    lostEnds.pid = lost;
    writer.addInstance(u"_Lost", Values(lostEnds).value);
    writer.endObject();
}

void ProcessWriter::write(BlockWriter& writer, const MachineCounters& machine,
                          std::span<const ProcessRead> processes, const IoCounts& everyProcessIo) {
    writer.beginObject(TitleProcess, counters, true, SinceBoot100ns(), liveTimerFrequency);
    // Idle and _Total: pid 0, counting from boot. Neither runs ahead of every processor.
    const bool first = clock_ < 0;
    const LONGLONG elapsed = machine.clock - clock_;
    clock_ = machine.clock;
    // The first block has no earlier figure to be held to, so it takes the machine's counts whole;
    // elapsed means nothing there.
    idle_ = first ? machine.idle : WithinClock(machine.idle, idle_, elapsed, machine.processors);
    total_ = first ? machine.idle + machine.busy
                   : WithinClock(machine.idle + machine.busy, total_, elapsed, machine.processors);
    ProcessValues idle;
    idle.cpu = idle_;
    writer.addInstance(u"Idle", Values(idle).value);

    ProcessValues total;
    std::u16string name;
    for (const ProcessRead& process : processes) {
        Utf16FromUtf8(process.name, name);
        writer.addInstance(name, Values(process.values).value);
        // Only the working set is summed from the records; processor time and faults come from the
        // machine's counters, which also cover processes that have no record here.
        total.workingSet += process.values.workingSet;
    }
    total.cpu = total_;
    total.faults = machine.faults;
    // A source's count of every process can dip for a sample (a child reaped after its parent
    // was read and before its own turn is in neither): _Total then holds its last counts.
    io_ = Larger(io_, everyProcessIo);
    total.io = io_;
    writer.addInstance(u"_Total", Values(total).value);
    writer.endObject();
}

} // namespace platform::registry
