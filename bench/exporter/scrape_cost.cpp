// CPU of one scrape of the exporter (a fresh sample with whole names, the name groups and the
// exposition) beside one sample of the window's (the snapshot alone), at 1,000 and 5,000
// processes: idle ones are added to what the machine runs. Rounds alternate the two, so that a
// drift of the machine's speed touches both alike. The goal: a scrape costs at most 1.2 times
// the sample. The scrape with --per-process (a series set per pid) is shown beside them, and
// where a scrape's time goes: the sample with whole names, the query of ended processes, the
// name groups, and the exposition text (label escaping in it).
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
#include "exporter/exposition.h"
#include "exporter/name_groups.h"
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

// A scrape's parts, each run on its own.
ExportedSample partSample;
EndedSince partEnded;
NameGroups partGroups;

void NamedSample() {
    TakeExportedSample(partSample);
}
void EndedQuery() {
    TakeEndedProcesses(partEnded);
}
void Grouping() {
    UpdateNameGroups(partGroups, partSample.processes, 1);
}
void Text() {
    std::string body;
    WriteExposition(body, {partSample, partGroups, false, 1, 0}, ExpositionFormat::OpenMetrics);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> targets;
    for (int i = 1; i < argc; ++i)
        targets.push_back(std::atoi(argv[i]));
    if (targets.empty()) targets = {1000, 5000};

    LoadCounterTable();
    std::printf("%10s %10s %10s %6s %11s %10s | %9s %9s %9s %9s\n", "processes", "sample ms",
                "scrape ms", "ratio", "body bytes", "per-pid ms", "named ms", "ended ms",
                "groups ms", "text ms");
    for (int target : targets) {
        Idlers idlers(std::max(0, target - ListedProcesses()));
        TakeSnapshot();
        OneScrape();
        const int runs = target >= 5000 ? 5 : 20;
        std::vector<double> sample, scrape, perPid, named, ended, grouping, text;
        for (int round = 0; round < 7; ++round) {
            sample.push_back(PerRun(runs, TakeSnapshot));
            scrape.push_back(PerRun(runs, OneScrape));
            const size_t byName = bodyBytes;
            ServePerProcess(true);
            perPid.push_back(PerRun(runs, OneScrape));
            ServePerProcess(false);
            bodyBytes = byName;
            named.push_back(PerRun(runs, NamedSample));
            ended.push_back(PerRun(runs, EndedQuery));
            grouping.push_back(PerRun(runs, Grouping));
            text.push_back(PerRun(runs, Text));
        }
        const double sampleMs = Median(sample), scrapeMs = Median(scrape);
        std::printf("%10d %10.2f %10.2f %6.2f %11zu %10.2f | %9.2f %9.3f %9.2f %9.2f\n",
                    ListedProcesses(), sampleMs, scrapeMs, scrapeMs / sampleMs, bodyBytes,
                    Median(perPid), Median(named), Median(ended), Median(grouping), Median(text));
        std::fflush(stdout);
    }
    FreeSampleStore();
    return 0;
}
