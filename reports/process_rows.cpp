#include "reports/process_rows.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "kit/memsort.h"
#include "reports/sample_time.h"

namespace {

const ProcessSample* FindPrevious(const ProcessSample& cur, const ProcessSample* prev,
                                  int32_t prevCount) {
    for (int32_t i = 0; i < prevCount; ++i) {
        const ProcessSample& p = prev[i];
        if (p.processId == cur.processId && p.elapsedTime == cur.elapsedTime &&
            memcmp(p.processName, cur.processName, sizeof cur.processName) == 0)
            return &p;
    }
    return nullptr;
}

// Truncation toward zero; values beyond 32 bits (a tiny interval) stop at the limits
// instead of being undefined.
int32_t Truncate(double value) {
    if (std::isnan(value)) return 0;
    if (value <= INT32_MIN) return INT32_MIN;
    if (value >= INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(value);
}

} // namespace

void BuildProcessRows(ProcessRow* rows, const ProcessSample* cur, int32_t curCount,
                      const ProcessSample* prev, int32_t prevCount, double interval) {
    static const ProcessSample none{};
    for (int32_t k = 0; k < curCount; ++k) {
        const ProcessSample& c = cur[k];
        const ProcessSample* found = FindPrevious(c, prev, prevCount);
        const ProcessSample& p = found ? *found : none;
        ProcessRow& row = rows[k];
        memcpy(row.rowName, c.processName, sizeof row.rowName);
        row.rowName[sizeof row.rowName - 1] = '\0';
        row.cpuPercent = Rate(c.processorTime - p.processorTime, interval) * 0.0001;
        row.ioPerSec = Rate(c.fileReadOps - p.fileReadOps, interval) +
                       Rate(c.fileWriteOps - p.fileWriteOps, interval);
        row.kbPerSec =
            Rate((c.fileReadBytes - p.fileReadBytes) + (c.fileWriteBytes - p.fileWriteBytes),
                 interval) *
            0.001;
        row.faultsPerSec = Rate(c.pageFaults - p.pageFaults, interval);
        row.workingSetKB = c.workingSet * 0.001;
        row.priority = Truncate(c.priorityBase);
        row.procIndex = k;
        row.lastPos = found ? found->displayPos : 0;
        row.activity = Truncate(row.ioPerSec + row.cpuPercent);
    }
}

void PromoteBusyRows(ProcessRow* rows, int32_t count, int32_t visible) {
    if (visible < 1 || visible >= count) return;
    for (int32_t i = visible; i < count; ++i) {
        if (rows[i].activity == 0) continue;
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
