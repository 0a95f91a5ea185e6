/*
 * Turns plain sample descriptions into performance data blocks and installs them in place of live
 * data. Block drives one BlockWriter through memory, disks and processes, closing each object
 * before opening the next, and finish yields the bytes. InstallSamples builds one block per
 * sample, in order, and passes them on with the built-in names. Values reach their counters by
 * position alone, so a spec table and its value array must change together.
 */
#include "tests/app/sample_blocks.h"

#include "platform/registry/block_writer.h"
#include "platform/registry/fixture.h"
#include "platform/registry/name_table.h"
#include "platform/registry/titles.h"

namespace testdata {

using namespace platform::registry;

// The date is fixed, so samples stamped here differ only in time of day. The parts are narrowed to
// WORD with no range check.
SYSTEMTIME At(int hour, int minute, int second, int milliseconds) {
    SYSTEMTIME t = {};
    t.wYear = 2026;
    t.wMonth = 12;
    t.wDay = 22;
    t.wHour = static_cast<WORD>(hour);
    t.wMinute = static_cast<WORD>(minute);
    t.wSecond = static_cast<WORD>(second);
    t.wMilliseconds = static_cast<WORD>(milliseconds);
    return t;
}

std::vector<BYTE> Block(const Sample& sample) {
    static constexpr CounterSpec memory[] = {
        {TitleAvailableBytes, PERF_COUNTER_LARGE_RAWCOUNT},
        {TitleCacheBytes, PERF_COUNTER_LARGE_RAWCOUNT},
        {TitlePageFaults, PERF_COUNTER_BULK_COUNT},
        {TitleTransitionFaults, PERF_COUNTER_BULK_COUNT},
    };
    static constexpr CounterSpec disk[] = {
        {TitleDiskTime, PERF_100NSEC_TIMER},
        {TitleDiskTransfers, PERF_COUNTER_BULK_COUNT},
        {TitleDiskBytes, PERF_COUNTER_BULK_COUNT},
    };
    // PERF_COUNTER_RAWCOUNT is a 32-bit counter type and the others here are 64-bit, though all
    // ten values are supplied as LONGLONG.
    static constexpr CounterSpec process[] = {
        {TitleIdProcess, PERF_COUNTER_RAWCOUNT},
        {TitleProcessorTime, PERF_100NSEC_TIMER},
        {TitleElapsedTime, PERF_ELAPSED_TIME},
        {TitlePageFaults, PERF_COUNTER_BULK_COUNT},
        {TitleFileReadOperations, PERF_COUNTER_BULK_COUNT},
        {TitleFileWriteOperations, PERF_COUNTER_BULK_COUNT},
        {TitleFileReadBytes, PERF_COUNTER_BULK_COUNT},
        {TitleFileWriteBytes, PERF_COUNTER_BULK_COUNT},
        {TitleWorkingSet, PERF_COUNTER_LARGE_RAWCOUNT},
        {TitlePriorityBase, PERF_COUNTER_LARGE_RAWCOUNT},
    };
    // Ten million ticks a second makes one tick 100 ns, the unit of busy100ns and cpu100ns.
    constexpr LONGLONG frequency = 10'000'000;
    BlockTimes times;
    times.systemTime = sample.time;
    times.perfFreq = frequency;
    BlockWriter writer(times, u"fixture");

    writer.beginObject(TitleMemory, memory, false, 0, frequency);
    const LONGLONG memoryValues[] = {sample.available, sample.cache, sample.faults,
                                     sample.transitionFaults};
    writer.addValues(memoryValues);
    writer.endObject();

    // The object is opened and closed even when the sample has no disks.
    writer.beginObject(TitleLogicalDisk, disk, true, 0, frequency);
    for (const Disk& d : sample.disks) {
        const LONGLONG values[] = {d.busy100ns, d.transfers, d.bytes};
        writer.addInstance(d.name, values);
    }
    writer.endObject();

    writer.beginObject(TitleProcess, process, true, 0, frequency);
    for (const Process& p : sample.processes) {
        // p.start fills the elapsed time slot because a PERF_ELAPSED_TIME counter holds a start
        // time, from which the reader works out the elapsed time.
        const LONGLONG values[] = {p.pid,      p.cpu100ns,  p.start,      p.faults,     p.readOps,
                                   p.writeOps, p.readBytes, p.writeBytes, p.workingSet, p.priority};
        writer.addInstance(p.name, values);
    }
    writer.endObject();
    return writer.finish();
}

void InstallSamples(const std::vector<Sample>& samples) {
    fixture::NameTable names;
    names.counters = BuiltInCounters();
    names.help = BuiltInHelp();
    fixture::PerfData data;
    for (const Sample& s : samples)
        data.blocks.push_back(Block(s));
    fixture::Install(std::move(names), std::move(data));
}

} // namespace testdata
