/*
 * Builds the process lines of the resources report and keeps them between paints.
 * CurrentProcessRows returns the kept rows while its key matches; otherwise BuildProcessRows
 * computes the rates, OrderProcessRows sorts and promotes, and the final places go back into the
 * store's current records. Those places become the sort key once the records serve as the previous
 * sample, which keeps the list steady.
 */
#include "reports/process_rows.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "kit/memsort.h"
#include "perf/fatal_message.h"
#include "reports/process_pairing.h"
#include "reports/sample_time.h"

namespace {

// Truncation toward zero; values beyond 32 bits (a tiny interval) stop at the limits
// instead of being undefined.
int32_t Truncate(double value) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    if (value <= INT32_MIN) return INT32_MIN;
    if (value >= INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(value);
}

} // namespace

void BuildProcessRows(ProcessRow* rows, const ProcessSample* cur, int32_t curCount,
                      const ProcessSample* prev, int32_t prevCount, double interval) {
    static const ProcessSample none{};
    ProcessPairing pairing;
    pairing.Index(prev, prevCount);
    for (int32_t k = 0; k < curCount; ++k) {
        const ProcessSample& c = cur[k];
        const ProcessSample* found = pairing.Find(c);
        const ProcessSample& p = found ? *found : none;
        ProcessRow& row = rows[k];
        memcpy(row.rowName, c.processName, sizeof row.rowName);
        row.rowName[sizeof row.rowName - 1] = '\0';
        row.cpuPercent = Rate(Growth(c.processorTime, p.processorTime), interval) * 0.0001;
        row.ioPerSec = Rate(Growth(c.fileReadOps, p.fileReadOps), interval) +
                       Rate(Growth(c.fileWriteOps, p.fileWriteOps), interval);
        row.kbPerSec = Rate(Growth(c.fileReadBytes, p.fileReadBytes) +
                                Growth(c.fileWriteBytes, p.fileWriteBytes),
                            interval) *
                       0.001;
        row.faultsPerSec = Rate(Growth(c.pageFaults, p.pageFaults), interval);
        row.workingSetKB = c.workingSet * 0.001;
        row.priority = Truncate(c.priorityBase);
        row.procIndex = k;
        // A process without a previous record gets 0, the same key as the row that stood first.
        row.lastPos = found ? found->displayPos : 0;
        // A sum below 1 truncates to 0, for example 0.6 + 0.3, and such a row is never promoted.
        row.activity = Truncate(row.ioPerSec + row.cpuPercent);
    }
}

void PromoteBusyRows(ProcessRow* rows, int32_t count, int32_t visible) {
    if (visible < 1 || visible >= count) return;
    for (int32_t i = visible; i < count; ++i) {
        if (rows[i].activity == 0) continue;
        // Picks the least active visible row, the upper one on a tie. With visible 2 and
        // activities 5, 1, 3, 4, the 3 changes places with the 1, then the 4 with that 3, giving
        // 5, 4, 1, 3.
        int32_t m = 0;
        for (int32_t j = 1; j < visible; ++j)
            if (rows[j].activity < rows[m].activity) m = j;
        if (rows[i].activity > rows[m].activity) std::swap(rows[i], rows[m]);
    }
}

void OrderProcessRows(ProcessRow* rows, int32_t count, int32_t visible) {
    const KEYS byLastPos[] = {{static_cast<int32_t>(offsetof(ProcessRow, lastPos)), 4, 3}};
    MemSort(rows, sizeof(ProcessRow), count, byLastPos, 1);
    PromoteBusyRows(rows, count, visible);
}

namespace {

// What the rows shown were made from.
struct ShownKey {
    uint64_t sample;
    double interval;
    int32_t visible;
    bool operator==(const ShownKey&) const = default;
};

struct Shown {
    std::unique_ptr<ProcessRow[]> rows;
    int32_t room = 0;
    int32_t count = 0;
    bool valid = false;
    ShownKey key{};
} shown;

} // namespace

void ReleaseProcessRows() {
    // Resets room and valid too, so the next request allocates and builds anew; pointers handed
    // out earlier become invalid.
    shown = {};
}

ShownRows CurrentProcessRows(double interval, int32_t visible) {
    SampleStoreRec& store = SampleStore;
    const ShownKey key{store.sampleSerial, interval, visible};
    if (shown.valid && shown.key == key) return {shown.rows.get(), shown.count};
    const int32_t count = store.curProcessCount;
    // A smaller sample reuses the array. Replacing it invalidates rows returned before.
    if (count > shown.room) {
        shown.rows.reset(new (std::nothrow) ProcessRow[count]);
        if (!shown.rows) FatalMessage("new failure");
        shown.room = count;
    }
    ProcessRow* rows = shown.rows.get();
    BuildProcessRows(rows, store.curProcesses, count, store.prevProcesses, store.prevProcessCount,
                     interval);
    OrderProcessRows(rows, count, visible);
    for (int32_t p = 0; p < count; ++p)
        store.curProcesses[rows[p].procIndex].displayPos = p;
    shown.count = count;
    shown.key = key;
    shown.valid = true;
    return {rows, count};
}
