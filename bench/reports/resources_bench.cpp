// The resources report's cost on synthetic samples: pairing the current processes with the
// previous ones, a repaint without a new sample, and a whole sample (walk, extraction and the
// report's paint) at 1k to 50k processes, to show the cost grows in line with the processes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/menu_ids.h"
#include "app/process_values.h"
#include "perf/counter_table.h"
#include "perf/data_block_walk.h"
#include "perf/extract_counter.h"
#include "perf/sample_store.h"
#include "perf/snapshot.h"
#include "platform/registry/fixture.h"
#include "platform/testing/user_input.h"
#include "reports/display_params.h"
#include "reports/process_rows.h"
#include "reports/report_layout.h"
#include "reports/sample_time.h"
#include "tests/app/sample_blocks.h"

namespace {

// Two samples 2 s apart: every seventh process busy in the second, and one in a hundred
// replaced by a new process.
std::vector<testdata::Sample> Samples(int processes) {
    testdata::Sample prev;
    prev.time = testdata::At(12, 0, 0, 0);
    prev.available = 1'000'000;
    prev.disks = {{u"/", 0, 0, 0}, {u"/boot", 0, 0, 0}};
    for (int i = 0; i < processes; ++i) {
        testdata::Process p;
        const std::string name = "proc" + std::to_string(i);
        p.name.assign(name.begin(), name.end());
        p.pid = 100 + i;
        p.start = 1000 + i;
        p.cpu100ns = 1000 * i;
        p.workingSet = 4096 * (i % 50 + 1);
        prev.processes.push_back(p);
    }
    testdata::Sample cur = prev;
    cur.time = testdata::At(12, 0, 2, 0);
    cur.disks[0].busy100ns = 5'000'000;
    for (int i = 0; i < processes; ++i) {
        testdata::Process& p = cur.processes[i];
        if (i % 7 == 0) p.cpu100ns += 20'000 * (i % 13);
        if (i % 100 == 50) p.pid += processes, p.start += processes;
    }
    return {prev, cur};
}

// The program's start-up on the headless display with these samples, both taken.
class Window {
  public:
    explicit Window(const std::vector<testdata::Sample>& samples) {
        setenv("QUORVAN_DRIVER", "headless", 1);
        SetModuleResources(&ProgramResources);
        ReportMode = 3;
        timeZoneInfo = {};
        testdata::InstallSamples(samples);
        LoadCounterTable();
        TakeSnapshot();
        CreateMainWindow("");
        platform::headless::pumpMessages();
        Command(IDM_SNAP);
    }
    ~Window() {
        DestroyWindow(hwndMain);
        platform::headless::pumpMessages();
        MSG left;
        while (PeekMessageA(&left, nullptr, 0, 0, PM_REMOVE)) {
        }
        hwndMain = nullptr;
        FreeSampleStore();
        FreeCounterHelp();
        platform::registry::fixture::Remove();
    }
    static void Command(WPARAM id) {
        SendMessageA(hwndMain, WM_COMMAND, id, 0);
        platform::headless::pumpMessages();
    }
};

void BM_PairProcesses(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<ProcessSample> prev(n), cur(n);
    for (int i = 0; i < n; ++i) {
        prev[i] = ProcessSample{};
        std::snprintf(prev[i].processName, sizeof prev[i].processName, "proc%-11d", i);
        prev[i].processId = 100 + i;
        prev[i].elapsedTime = 1000 + i;
        prev[i].displayPos = i;
        cur[i] = prev[i];
        cur[i].processorTime = 1000.0 * i;
    }
    std::vector<ProcessRow> rows(n);
    for (auto _ : state) {
        BuildProcessRows(rows.data(), cur.data(), n, prev.data(), n, 2.0);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_PairProcesses)->Arg(5000)->Unit(benchmark::kMicrosecond);

// An expose of the whole client area, and a scroll by one line down and back up.
void BM_Repaint(benchmark::State& state) {
    Window window(Samples(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        InvalidateRect(hwndMain, nullptr, FALSE);
        platform::headless::pumpMessages();
    }
}
BENCHMARK(BM_Repaint)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_ScrollLine(benchmark::State& state) {
    Window window(Samples(static_cast<int>(state.range(0))));
    WPARAM code = SB_LINEDOWN;
    for (auto _ : state) {
        SendMessageA(hwndMain, WM_VSCROLL, code, 0);
        platform::headless::pumpMessages();
        code = code == SB_LINEDOWN ? SB_LINEUP : SB_LINEDOWN;
    }
}
BENCHMARK(BM_ScrollLine)->Arg(5000)->Unit(benchmark::kMicrosecond);

// One sample as the program takes and shows it, the two blocks served in turn: the store's
// rotation, the walk with the extraction, and the report painted in the window.
void BM_SampleAndReport(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<testdata::Sample> samples = Samples(n);
    const std::vector<BYTE> blocks[] = {testdata::Block(samples[0]), testdata::Block(samples[1])};
    Window window(samples);
    // The places of a list that has run for a while, far from the store's order: the sort
    // meets them in every sample, since each keeps its process's place.
    std::vector<int32_t> places(SampleStore.curProcessCount);
    std::iota(places.begin(), places.end(), 0);
    std::shuffle(places.begin(), places.end(), std::mt19937(n));
    for (size_t i = 0; i < places.size(); ++i)
        SampleStore.curProcesses[i].displayPos = places[i];
    int next = 0;
    for (auto _ : state) {
        const std::vector<BYTE>& block = blocks[next];
        next ^= 1;
        const DWORD size = static_cast<DWORD>(block.size());
        RotateSampleStore();
        SampleStore.curTime = DataBlockHeader(block.data(), size)->SystemTime;
        WalkDataBlock(block.data(), size, ExtractCounter);
        InvalidateRect(hwndMain, nullptr, FALSE);
        platform::headless::pumpMessages();
    }
    state.counters["per_process"] = benchmark::Counter(
        n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SampleAndReport)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);

} // namespace
