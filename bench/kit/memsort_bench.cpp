// MemSort beside std::sort on records the size of the resources report's process rows,
// ordered by one 32-bit key, as the report orders them by their previous place.
#include "kit/memsort.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <random>
#include <vector>

namespace {

// The layout of a process row: a 16-character name, five doubles, four 32-bit integers.
struct Row {
    char rowName[16];
    double values[5];
    int32_t priority;
    int32_t procIndex;
    int32_t lastPos;
    int32_t activity;
};
static_assert(sizeof(Row) == 72);

// Rows whose keys are their places 0 to n - 1, shuffled.
std::vector<Row> ShuffledRows(int n) {
    std::vector<int32_t> places(n);
    std::iota(places.begin(), places.end(), 0);
    std::shuffle(places.begin(), places.end(), std::mt19937(n));
    std::vector<Row> rows(n);
    for (int i = 0; i < n; ++i) {
        rows[i] = Row{"process", {1, 2, 3, 4, 5}, 8, i, places[i], 0};
    }
    return rows;
}

template <typename Sort> void RunSort(benchmark::State& state, Sort sort) {
    const std::vector<Row> unsorted = ShuffledRows(static_cast<int>(state.range(0)));
    std::vector<Row> rows;
    for (auto _ : state) {
        state.PauseTiming();
        rows = unsorted;
        state.ResumeTiming();
        sort(rows);
        benchmark::DoNotOptimize(rows.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_MemSort(benchmark::State& state) {
    const KEYS key{offsetof(Row, lastPos), 4, 3};
    RunSort(state, [&](std::vector<Row>& rows) {
        MemSort(rows.data(), sizeof(Row), static_cast<int32_t>(rows.size()), &key, 1);
    });
}

void BM_StdSort(benchmark::State& state) {
    RunSort(state, [](std::vector<Row>& rows) {
        std::sort(rows.begin(), rows.end(),
                  [](const Row& a, const Row& b) { return a.lastPos < b.lastPos; });
    });
}

BENCHMARK(BM_MemSort)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StdSort)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
