// CPU of one scrape of the exporter (a fresh sample with whole names, the name groups and the
// exposition) beside one sample of the window's (the snapshot alone), at 1,000 and 5,000
// processes: idle ones are added to what the machine runs. Rounds alternate the two, so that a
// drift of the machine's speed touches both alike. The goal: a scrape costs at most 1.2 times
// the sample. The scrape with --per-process (a series set per pid) is shown beside them.
//
//   exporter_scrape_cost [PROCESSES...]     (default: 1000 5000)
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/cpu_rounds.h"
#include "bench/support/idlers.h"
#include "exporter/served_sample.h"
#include "perf/counter_table.h"
#include "perf/sample_store.h"
#include "perf/snapshot.h"

namespace {

size_t bodyBytes;

void OneScrape() {
    std::string body;
    ServedExposition(ExpositionFormat::OpenMetrics, true, body);
    bodyBytes = body.size();
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> targets;
    for (int i = 1; i < argc; ++i)
        targets.push_back(std::atoi(argv[i]));
    if (targets.empty()) targets = {1000, 5000};

    LoadCounterTable();
    std::printf("%10s %12s %12s %7s %12s %14s\n", "processes", "sample ms", "scrape ms", "ratio",
                "body bytes", "per-pid ms");
    for (int target : targets) {
        Idlers idlers(std::max(0, target - ListedProcesses()));
        TakeSnapshot();
        OneScrape();
        const int runs = target >= 5000 ? 5 : 20;
        std::vector<double> sample, scrape, perPid;
        for (int round = 0; round < 7; ++round) {
            sample.push_back(PerRun(runs, TakeSnapshot));
            scrape.push_back(PerRun(runs, OneScrape));
            const size_t byName = bodyBytes;
            ServePerProcess(true);
            perPid.push_back(PerRun(runs, OneScrape));
            ServePerProcess(false);
            bodyBytes = byName;
        }
        const double sampleMs = Median(sample), scrapeMs = Median(scrape);
        std::printf("%10d %12.2f %12.2f %7.2f %12zu %14.2f\n", ListedProcesses(), sampleMs,
                    scrapeMs, scrapeMs / sampleMs, bodyBytes, Median(perPid));
        std::fflush(stdout);
    }
    FreeSampleStore();
    return 0;
}
