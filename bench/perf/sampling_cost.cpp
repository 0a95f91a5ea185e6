// CPU per sample of the live sampling against the plainest reading of the same files: a loop
// that opens, reads and closes each process's stat and io. Both run side by side in one run, at
// this machine's process count and with idle processes added, in rounds that alternate the two
// so that a drift of the machine's speed touches both alike.
//
//   perf_sampling_cost [--source=proc|bpf] [ADDED...]     (default: 0 1000 5000 30000)
//
// --source sets QUORVAN_SOURCE for the sampling here and for the program it runs; without it,
// the source the layer chooses. Prints per row: the processes listed, the loop's and the
// snapshot's CPU per sample (median of the rounds), their ratio, the query alone, the whole
// program's CPU per sample (Quorvan on the text display at a 0.1 s interval, a frame a
// sample) and its ratio to the loop, the whole program's peak RSS (the largest of its runs),
// the descriptors the sampling holds open and the unreclaimable kernel memory that appeared
// when they were opened; at the end this benchmark's own peak RSS.
// A row whose idle processes cannot be started says why and is left out.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "bench/perf/whole_program.h"
#include "bench/support/cpu_rounds.h"
#include "bench/support/idlers.h"
#include "perf/counter_table.h"
#include "perf/sample_store.h"
#include "perf/snapshot.h"
#include "platform/platform.h"

namespace {

bool IsPid(const char* name) {
    if (!*name) return false;
    for (; *name; ++name)
        if (*name < '0' || *name > '9') return false;
    return true;
}

// The loop to beat; returns the processes it read.
int OpenReadClose() {
    DIR* dir = opendir("/proc");
    if (!dir) return 0;
    int processes = 0;
    char path[300], buffer[4096];
    while (const dirent* entry = readdir(dir)) {
        if (!IsPid(entry->d_name)) continue;
        for (const char* file : {"stat", "io"}) {
            std::snprintf(path, sizeof path, "%s/%s", entry->d_name, file);
            const int fd = openat(dirfd(dir), path, O_RDONLY | O_CLOEXEC);
            if (fd < 0) continue;
            if (read(fd, buffer, sizeof buffer) > 0 && file[0] == 's') ++processes;
            close(fd);
        }
    }
    closedir(dir);
    return processes;
}

std::string valueName;
std::vector<BYTE> queryBuffer(1 << 20);

void QueryOnce() {
    for (;;) {
        DWORD size = static_cast<DWORD>(queryBuffer.size());
        const LONG status = RegQueryValueExA(HKEY_PERFORMANCE_DATA, valueName.c_str(), nullptr,
                                             nullptr, queryBuffer.data(), &size);
        if (status != ERROR_MORE_DATA) return;
        queryBuffer.resize(queryBuffer.size() * 2);
    }
}

long MeminfoKb(const char* key) {
    std::ifstream in("/proc/meminfo");
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(key)) return std::atol(line.c_str() + std::strlen(key));
    return 0;
}

long OpenDescriptors() {
    long count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (const dirent* entry = readdir(dir))
            count += entry->d_name[0] != '.';
        closedir(dir);
    }
    return count;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> loads;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--source=", 9) == 0)
            setenv("QUORVAN_SOURCE", argv[i] + 9, 1);
        else
            loads.push_back(std::atoi(argv[i]));
    }
    if (loads.empty()) loads = {0, 1000, 5000, 30000};
    const char* source = std::getenv("QUORVAN_SOURCE");
    std::printf("process source: %s\n", source && *source ? source : "the layer's choice");

    LoadCounterTable();
    valueName = std::to_string(CounterTable.titleIndex[ceMemory]) + " " +
                std::to_string(CounterTable.titleIndex[ceLogicalDisk]) + " " +
                std::to_string(CounterTable.titleIndex[ceProcess]);
    std::printf("%8s %10s %10s %10s %7s %10s %10s %7s %9s %8s %14s\n", "added", "processes",
                "loop ms", "snap ms", "ratio", "query ms", "whole ms", "ratio", "whole MB", "fds",
                "kernel KB");
    const long fdsBefore = OpenDescriptors();
    for (int added : loads) {
        Idlers idlers(added);
        if (!idlers.ok()) {
            std::printf("%8d skipped: %s\n", added, idlers.why().c_str());
            continue;
        }
        const long slabBefore = MeminfoKb("SUnreclaim:");
        TakeSnapshot();
        const long slabAfter = MeminfoKb("SUnreclaim:");
        const long fds = OpenDescriptors() - fdsBefore;
        const int processes = OpenReadClose();

        const int samples = added >= 30000 ? 2 : added >= 5000 ? 4 : added >= 1000 ? 10 : 40;
        // The whole program's samples: fewer where a sample takes long.
        const int wholeSamples = added >= 30000 ? 5 : added >= 5000 ? 10 : 30;
        std::vector<double> loop, snap, query, whole;
        long wholeKb = -1;
        for (int round = 0; round < 7; ++round) {
            loop.push_back(PerRun(samples, OpenReadClose));
            snap.push_back(PerRun(samples, TakeSnapshot));
            query.push_back(PerRun(samples, QueryOnce));
            if (round < 3) {
                const WholeProgramRun run = RunWholeProgram(QV_PROGRAM, wholeSamples);
                whole.push_back(run.msPerSample);
                wholeKb = std::max(wholeKb, run.peakKb);
            }
        }
        const double loopMs = Median(loop), snapMs = Median(snap), wholeMs = Median(whole);
        std::printf("%8d %10d %10.2f %10.2f %7.2f %10.2f %10.2f %7.2f %9.1f %8ld %14ld\n", added,
                    processes, loopMs, snapMs, snapMs / loopMs, Median(query), wholeMs,
                    wholeMs / loopMs, wholeKb / 1024.0, fds, slabAfter - slabBefore);
        std::fflush(stdout);
    }
    FreeSampleStore();
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:"))
            std::printf("peak RSS of this program: %s\n", line.c_str() + 6);
    return 0;
}
