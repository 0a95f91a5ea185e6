#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "app/display_params.h"
#include "app/fatal_message.h"
#include "app/process_values.h"
#include "perf/sample_store.h"
#include "reports/process_rows.h"
#include "reports/report_layout.h"
#include "reports/reports.h"
#include "reports/sample_time.h"

namespace {

// Report width in body characters.
constexpr int ResourcesWidth = 60;

const ReportColumn MemoryColumns[] = {
    {"avail. KB", 10}, {"cache KB", 22}, {"PF/sec", 32}, {"TF/sec", 42}};
const ReportColumn DiskColumns[] = {{"%busy", 14}, {"IO/sec", 24}, {"KB/sec", 34}};
const ReportColumn ProcessColumns[] = {{"%CPU", 22},   {"IO/sec", 30}, {"KB/sec", 38},
                                       {"PF/sec", 46}, {"memKB", 55},  {"Pri", 60}};

void DiskLine(char* line, size_t size, const DiskSample& cur, const DiskSample* prev,
              double interval) {
    double busy = 0, transfers = 0, kb = 0;
    // Disks pair by position; one whose previous record at that place is missing or
    // belongs to another disk has no rates to show.
    if (prev && memcmp(prev->diskName, cur.diskName, sizeof cur.diskName) == 0) {
        busy = Rate(cur.diskTime - prev->diskTime, interval) * 0.0001;
        if (busy > 100.0) busy = 100.0;
        transfers = Rate(cur.transfers - prev->transfers, interval);
        kb = Rate(cur.transferBytes - prev->transferBytes, interval) * 0.001;
    }
    snprintf(line, size, " %4s   %6.1f  %8.1f  %8.1f", cur.diskName, busy, transfers, kb);
}

} // namespace

void PaintResources(HDC dc) {
    SampleStoreRec& store = SampleStore;
    if (!store.prevMemory || !store.curMemory) return;
    const DISPLAYPARAMS& dp = DisplayParams;
    const MemorySample& cur = *store.curMemory;
    const MemorySample& prev = *store.prevMemory;
    const double interval = SampleInterval(store.prevTime, store.curTime);
    char line[100];

    SelectObject(dc, dp.hfBody);
    snprintf(line, sizeof line, "%02d:%02d:%02d.%03d   %.1f secs.  ",
             LocalHour(store.curTime.wHour, timeZoneInfo.Bias), store.curTime.wMinute,
             store.curTime.wSecond, store.curTime.wMilliseconds, interval);
    ReportLine(dc, ReportMargin, ReportMargin, line);

    int y = ReportMargin + dp.cyBody + dp.cyHeader;
    y = SectionHeadings(dc, y, nullptr, MemoryColumns, 4);
    snprintf(line, sizeof line, "%10.0f  %10.0f  %8.1f  %8.1f", cur.availableBytes * 0.001,
             cur.cacheBytes * 0.001, Rate(cur.pageFaults - prev.pageFaults, interval),
             Rate(cur.transitionFaults - prev.transitionFaults, interval));
    ReportLine(dc, ReportMargin, y, line);

    y += dp.cyBody + dp.cyHeader;
    y = SectionHeadings(dc, y, "Disk", DiskColumns, 3);
    for (int i = 0; i < store.curDiskCount; ++i) {
        const DiskSample* prevDisk = i < store.prevDiskCount ? &store.prevDisks[i] : nullptr;
        DiskLine(line, sizeof line, store.curDisks[i], prevDisk, interval);
        ReportLine(dc, ReportMargin, y, line);
        y += dp.cyBody;
    }

    y += dp.cyHeader;
    y = SectionHeadings(dc, y, "Process", ProcessColumns, 6);

    const int count = store.curProcessCount;
    ProcessRow* rows = new (std::nothrow) ProcessRow[count > 0 ? count : 1];
    if (!rows) FatalMessage("new failure");
    BuildProcessRows(rows, store.curProcesses, count, store.prevProcesses, store.prevProcessCount,
                     interval);
    const int visible = dp.cyBody > 0 ? (ReportLayout.cyClient - y) / dp.cyBody : 0;
    OrderProcessRows(rows, count, visible);
    for (int p = 0; p < count; ++p)
        store.curProcesses[rows[p].procIndex].displayPos = p;

    for (int p = 0; p < count; ++p) {
        const ProcessRow& row = rows[p];
        snprintf(line, sizeof line, " %-16s %5.1f  %6.1f  %6.1f  %6.1f  %7.0f  %3d", row.rowName,
                 row.cpuPercent, row.ioPerSec, row.kbPerSec, row.faultsPerSec, row.workingSetKB,
                 row.priority);
        // One cell left of the margin: the leading blank falls outside, the name starts at it.
        ReportLine(dc, ReportMargin - dp.cxBody, y, line);
        y += dp.cyBody;
    }
    delete[] rows;

    ReportLayout.xExtent = ResourcesWidth * dp.cxBody;
    ReportLayout.yExtent = y;
}
