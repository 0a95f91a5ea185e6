// The cost of one live snapshot (query, walk, extraction) per process, at this machine's
// process count and with 5,000 more processes that sleep; and of the walk and the extraction
// alone, over a block collected once.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <vector>

#include "bench/support/idlers.h"
#include "perf/counter_table.h"
#include "perf/data_block_walk.h"
#include "perf/extract_counter.h"
#include "perf/sample_store.h"
#include "perf/snapshot.h"

namespace {

// The static's initializer runs on the first call alone, so the counter table is loaded once,
// however often the library enters the benchmarks.
void Loaded() {
    static const bool loaded = [] {
        LoadCounterTable();
        return true;
    }();
    (void)loaded;
}

// Takes the count from the sample store, so it has to run before FreeSampleStore. The inverted
// rate is time divided by iterations times processes: 2 ms an iteration with 500 processes shows
// as 4 us.
void PerProcess(benchmark::State& state) {
    const int processes = SampleStore.curProcessCount;
    state.counters["processes"] = processes;
    state.counters["per_process"] = benchmark::Counter(
        processes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LiveSnapshot(benchmark::State& state) {
    Loaded();
    Idlers sleepers(static_cast<int>(state.range(0)));
    // After SkipWithError the loop below runs no iteration, so a short set of sleepers yields no
    // timing.
    if (sleepers.size() != static_cast<size_t>(state.range(0))) state.SkipWithError("fork failed");
    for (auto _ : state)
        TakeSnapshot();
    PerProcess(state);
    FreeSampleStore();
}
BENCHMARK(BM_LiveSnapshot)
    ->Arg(0)
    ->Arg(5000)
    ->ArgName("extra")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_WalkAndExtract(benchmark::State& state) {
    Loaded();
    Idlers sleepers(static_cast<int>(state.range(0)));
    char valueName[40];
    std::snprintf(valueName, sizeof valueName, "%u %u %u", CounterTable.titleIndex[ceMemory],
                  CounterTable.titleIndex[ceLogicalDisk], CounterTable.titleIndex[ceProcess]);
    std::vector<BYTE> block(1 << 22);
    // Goes in as the buffer's 4 MiB capacity and comes back as the bytes filled, which bounds the
    // walk below.
    DWORD size = static_cast<DWORD>(block.size());
    if (RegQueryValueExA(HKEY_PERFORMANCE_DATA, valueName, nullptr, nullptr, block.data(), &size) !=
        ERROR_SUCCESS)
        state.SkipWithError("query failed");
    for (auto _ : state) {
        // The same block is walked in every iteration, so neither the query nor a changing process
        // list enters the time.
        RotateSampleStore();
        WalkDataBlock(block.data(), size, ExtractCounter);
    }
    PerProcess(state);
    FreeSampleStore();
}
BENCHMARK(BM_WalkAndExtract)
    ->Arg(0)
    ->Arg(5000)
    ->ArgName("extra")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

} // namespace
