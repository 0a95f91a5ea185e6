// The repaint of the resources report at 1,000 processes: the main window invalidated and its
// messages handled until the paint is drawn and shown, on the x11 display (an X server of
// the benchmark's own) and on the headless display. Run without QUORVAN_DRIVER, the program
// measures headless itself and x11 in a copy of itself started on the server.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/menu_ids.h"
#include "app/process_values.h"
#include "perf/counter_table.h"
#include "perf/snapshot.h"
#include "platform/testing/user_input.h"
#include "reports/display_params.h"
#include "reports/report_layout.h"
#include "tests/app/sample_blocks.h"
#include "tests/support/child_process.h"
#include "tests/support/xvfb_server.h"

namespace {

constexpr int kProcesses = 1000;

std::vector<testdata::Sample> Samples() {
    testdata::Sample prev;
    prev.time = testdata::At(12, 0, 0, 0);
    prev.available = 4'000'000'000;
    prev.cache = 1'000'000'000;
    prev.disks = {{u"/", 0, 0, 0}, {u"/home", 0, 0, 0}};
    for (int i = 0; i < kProcesses; ++i)
        prev.processes.push_back(
            {u"process" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)), 100 + i});
    testdata::Sample cur = prev;
    cur.time = testdata::At(12, 0, 2, 0);
    for (int i = 0; i < kProcesses; ++i) {
        auto& p = cur.processes[static_cast<size_t>(i)];
        p.cpu100ns = 1000 * i;
        p.faults = i;
        p.readOps = 3 * i;
        p.readBytes = 4096 * i;
        p.workingSet = 4096 * (i + 1);
    }
    return {prev, cur};
}

// The program's start-up without its sampling thread, once for every run of the benchmark:
// the main window stays, since its end would leave the quit message for the next run.
bool StartOnce() {
    static const bool painted = [] {
        SetModuleResources(&ProgramResources);
        ReportMode = 3; // resources
        DisplayParams.sampleInterval = 2.0f;
        testdata::InstallSamples(Samples());
        LoadCounterTable();
        TakeSnapshot();
        CreateMainWindow("");
        SendMessageA(hwndMain, WM_COMMAND, IDM_SNAP, 0); // the second sample: rates to show
        platform::headless::pumpMessages();
        return ReportLayout.yExtent > 0;
    }();
    return painted;
}

void Repaint(benchmark::State& state) {
    if (!StartOnce()) state.SkipWithError("the report was not painted");
    for (auto _ : state) {
        ReportLayout.yExtent = 0;
        InvalidateRect(hwndMain, nullptr, FALSE);
        platform::headless::pumpMessages();
        if (ReportLayout.yExtent <= 0) {
            state.SkipWithError("a repaint did not paint the report");
            break;
        }
    }
    state.counters["processes"] = kProcesses;
}

} // namespace

int main(int argc, char** argv) {
    const char* driver = std::getenv("QUORVAN_DRIVER");
    if (!driver || !*driver) {
        // The x11 figures first, from a copy of this program on a server of its own.
        if (!quorvan::test::XvfbServer::available()) {
            std::printf("x11: skipped, Xvfb is not installed\n");
        } else {
            quorvan::test::XvfbServer server;
            std::vector<std::string> arguments(argv, argv + argc);
            quorvan::test::ChildProcess copy(
                arguments, {"QUORVAN_DRIVER=x11", "DISPLAY=" + server.name()}, ".");
            if (!server.started() || copy.waitForExit(std::chrono::minutes(10)) != 0)
                std::printf("x11: the run on Xvfb failed\n");
        }
        setenv("QUORVAN_DRIVER", "headless", 1);
        driver = "headless";
    }
    benchmark::RegisterBenchmark((std::string("ResourcesRepaint/") + driver).c_str(), Repaint)
        ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
