// The batch display's cost on a machine that runs 30,000 processes: the whole program run for
// one frame of 4,000 lines (start, two samples, the frame painted and written). Its idle
// processes are started before and ended after; where this machine's limits do not allow
// them, it says so and skips. QUORVAN_BENCH_PROGRAM names another build's program to time
// instead of this one's.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "tests/support/idle_processes.h"

namespace {

using quorvan::test::IdleProcesses;

void TallFrame(benchmark::State& state) {
    const int processes = static_cast<int>(state.range(0));
    const int lines = static_cast<int>(state.range(1));
    if (const std::string why = IdleProcesses::whyNot(processes); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    IdleProcesses idle(processes);
    if (idle.started() != processes) {
        state.SkipWithError("not every idle process could be started");
        return;
    }
    const char* other = std::getenv("QUORVAN_BENCH_PROGRAM");
    const std::string command =
        "QUORVAN_DRIVER=text QUORVAN_FRAMES=1 COLUMNS=80 LINES=" + std::to_string(lines) + " '" +
        (other ? other : QUORVAN_BINARY) + "' >/dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("the program failed");
    state.counters["processes"] = processes;
    state.counters["lines"] = lines;
}
BENCHMARK(TallFrame)
    ->Args({5000, 4000})
    ->Args({30000, 4000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

} // namespace
