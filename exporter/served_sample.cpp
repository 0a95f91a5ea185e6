#include "exporter/served_sample.h"

#include <time.h>

#include <mutex>

#include "exporter/name_groups.h"

namespace {

std::mutex lock;
ExportedSample sample;
EndedSince ended;
NameGroups groups;
bool perProcessSeries;
double sampledAt = -1; // monotonic seconds; below 0 before the first sample
uint64_t scrapes;

double Monotonic() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// The processes that ended since the last time asked join their groups: before the groups
// are brought to a new sample, so that one seen in the last sample ends with its final
// figures. The caller holds the lock.
void TakeEnded() {
    if (!TakeEndedProcesses(ended)) return;
    for (const ExportedProcess& process : ended.processes)
        AddEndedProcess(groups, process);
}

// The caller holds the lock.
void Take() {
    // Asked before the first sample, the system keeps room for every end.
    if (sampledAt < 0) TakeEnded();
    TakeExportedSample(sample);
    TakeEnded();
    const double now = Monotonic();
    UpdateNameGroups(groups, sample.processes, sampledAt < 0 ? 0 : now - sampledAt);
    sampledAt = now;
}

void WriteLocked(ExpositionFormat format, std::string& out) {
    // Room for a text as long as the last, so that it is written without growing.
    static size_t lastBytes;
    out.reserve(out.size() + lastBytes);
    const size_t before = out.size();
    WriteExposition(out, {sample, groups, perProcessSeries, scrapes, ended.lost}, format);
    lastBytes = out.size() - before;
}

} // namespace

void ServePerProcess(bool perProcess) {
    perProcessSeries = perProcess;
}

void TakeServedSample() {
    std::lock_guard hold(lock);
    Take();
}

void TakeServedEnds() {
    std::lock_guard hold(lock);
    TakeEnded();
}

void ServedExposition(ExpositionFormat format, bool fresh, std::string& out) {
    std::lock_guard hold(lock);
    if (fresh) Take();
    WriteLocked(format, out);
}

void ServedRecords(RecordFormat format, bool fresh, std::string& out) {
    std::lock_guard hold(lock);
    if (fresh) Take();
    WriteRecords(out, sample, format);
}

void Scrape(ExpositionFormat format, std::string& body) {
    std::lock_guard hold(lock);
    if (sampledAt < 0 || Monotonic() - sampledAt >= 1) Take();
    ++scrapes;
    WriteLocked(format, body);
}

const std::vector<ExportedProcess>& ServedProcesses() {
    return sample.processes;
}
