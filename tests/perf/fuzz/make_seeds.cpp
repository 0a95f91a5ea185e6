// Writes the fuzz target's starting corpus: sound blocks of the three objects, in the layout
// the live source builds. Usage: perf_walk_seeds DIRECTORY
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/registry/block_writer.h"
#include "walk_fuzz_titles.h"

using platform::registry::BlockTimes;
using platform::registry::BlockWriter;
using platform::registry::CounterSpec;

namespace {

// Gives all listed entries the same counter type. The indices come from FuzzTitle, which also
// fills the target's table, so the target recognises these counters.
std::vector<CounterSpec> Specs(std::initializer_list<int> entries, DWORD type) {
    std::vector<CounterSpec> specs;
    for (int entry : entries)
        specs.push_back({FuzzTitle(entry), type});
    return specs;
}

// With processes at 0 the Process object is still written, as one with instances that has none.
// memoryInstances selects between the two layouts an object can have.
std::vector<BYTE> Block(int processes, bool memoryInstances) {
    // The times are constants and not read from the clock, so each run writes the same bytes.
    BlockWriter writer(BlockTimes{{2026, 12, 2, 22, 1, 2, 3, 4}, 1, 10000000, 2}, u"fuzz");
    const auto memory =
        Specs({ceAvailableBytes, ceCacheBytes, ceMemoryPageFaults, ceTransitionFaults},
              PERF_COUNTER_LARGE_RAWCOUNT);
    writer.beginObject(FuzzTitle(ceMemory), memory, memoryInstances, 5, 10000000);
    if (memoryInstances)
        writer.addInstance(u"m", std::vector<LONGLONG>{1, 2, 3, 4});
    else
        writer.addValues(std::vector<LONGLONG>{1, 2, 3, 4});
    writer.endObject();
    const auto disk = Specs({ceDiskTime, ceDiskTransfers, ceDiskBytes}, PERF_100NSEC_TIMER);
    writer.beginObject(FuzzTitle(ceLogicalDisk), disk, true, 5, 10000000);
    writer.addInstance(u"/", std::vector<LONGLONG>{10, 11, 12});
    writer.addInstance(u"_Total", std::vector<LONGLONG>{10, 11, 12});
    writer.endObject();
    // The process counters mix a 32-bit count, a 100 ns timer, an elapsed time and an object timer
    // with the rate bit, to lead the fuzzer into different branches of the decoding.
    std::vector<CounterSpec> process = Specs({ceIdProcess}, PERF_COUNTER_RAWCOUNT);
    process.push_back({FuzzTitle(ceProcessorTime), PERF_100NSEC_TIMER});
    process.push_back({FuzzTitle(ceElapsedTime), PERF_ELAPSED_TIME});
    process.push_back(
        {FuzzTitle(ceWorkingSet), PERF_SIZE_LARGE | PERF_COUNTER_RATE | PERF_OBJECT_TIMER});
    writer.beginObject(FuzzTitle(ceProcess), process, true, 5, 10000000);
    // Names alternate, so three processes include two called "init" and one with a character
    // outside ASCII.
    for (int i = 0; i < processes; ++i)
        writer.addInstance(i % 2 ? u"caf\u00e9 process" : u"init",
                           std::vector<LONGLONG>{i, 100 * i, 7, 4096});
    writer.endObject();
    return writer.finish();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: perf_walk_seeds DIRECTORY\n");
        return 2;
    }
    // The last seed is a block without objects, just the header.
    const std::vector<BYTE> seeds[] = {Block(0, false), Block(1, false), Block(3, true),
                                       BlockWriter(BlockTimes{}).finish()};
    int n = 0;
    for (const std::vector<BYTE>& seed : seeds) {
        // The files are named seed0 to seed3. The directory must exist already, as opening a file
        // does not create it.
        std::ofstream out(std::string(argv[1]) + "/seed" + std::to_string(n++), std::ios::binary);
        out.write(reinterpret_cast<const char*>(seed.data()),
                  static_cast<std::streamsize>(seed.size()));
    }
    return 0;
}
