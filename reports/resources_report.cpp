#include <algorithm>
#include <cstdio>
#include <cstring>

#include "perf/sample_store.h"
#include "reports/display_params.h"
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
        busy = Rate(Growth(cur.diskTime, prev->diskTime), interval) * 0.0001;
        if (busy > 100.0) busy = 100.0;
        transfers = Rate(Growth(cur.transfers, prev->transfers), interval);
        kb = Rate(Growth(cur.transferBytes, prev->transferBytes), interval) * 0.001;
    }
    snprintf(line, size, " %4s   %6.1f  %8.1f  %8.1f", cur.diskName, busy, transfers, kb);
}

// How high a body line is drawn: its text may reach below its pitch when the metrics were
// set by hand.
int BodyLineHeight(HDC dc) {
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    return std::max<int>(DisplayParams.cyBody, metrics.tmHeight);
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
    int top, bottom;
    DocumentBand(dc, &top, &bottom);

    SelectObject(dc, dp.hfBody);
    const int lineHeight = BodyLineHeight(dc);
    char clock[32];
    FormatClock(clock, sizeof clock, store.curTime, timeZoneInfo.Bias);
    snprintf(line, sizeof line, "%s   %.1f secs.  ", clock, interval);
    ReportLine(dc, ReportMargin, ReportMargin, line);

    int y = ReportMargin + dp.cyBody + dp.cyHeader;
    y = SectionHeadings(dc, y, nullptr, MemoryColumns, 4);
    snprintf(line, sizeof line, "%10.0f  %10.0f  %8.1f  %8.1f", cur.availableBytes * 0.001,
             cur.cacheBytes * 0.001, Rate(Growth(cur.pageFaults, prev.pageFaults), interval),
             Rate(Growth(cur.transitionFaults, prev.transitionFaults), interval));
    ReportLine(dc, ReportMargin, y, line);

    y += dp.cyBody + dp.cyHeader;
    y = SectionHeadings(dc, y, "Disk", DiskColumns, 3);
    const LineRange disks = LinesInBand(y, dp.cyBody, lineHeight, store.curDiskCount, top, bottom);
    for (int i = disks.first; i < disks.end; ++i) {
        const DiskSample* prevDisk = i < store.prevDiskCount ? &store.prevDisks[i] : nullptr;
        DiskLine(line, sizeof line, store.curDisks[i], prevDisk, interval);
        ReportLine(dc, ReportMargin, y + i * dp.cyBody, line);
    }
    y += store.curDiskCount * dp.cyBody;

    y += dp.cyHeader;
    y = SectionHeadings(dc, y, "Process", ProcessColumns, 6);

    const int visible = dp.cyBody > 0 ? (ReportLayout.cyClient - y) / dp.cyBody : 0;
    const ShownRows shown = CurrentProcessRows(interval, visible);
    // Only the lines the update area shows are formatted and drawn: a scroll or an expose
    // repaints a strip of a list that may hold thousands.
    const LineRange lines = LinesInBand(y, dp.cyBody, lineHeight, shown.count, top, bottom);
    for (int p = lines.first; p < lines.end; ++p) {
        const ProcessRow& row = shown.rows[p];
        snprintf(line, sizeof line, " %-16s %5.1f  %6.1f  %6.1f  %6.1f  %7.0f  %3d", row.rowName,
                 row.cpuPercent, row.ioPerSec, row.kbPerSec, row.faultsPerSec, row.workingSetKB,
                 row.priority);
        // One cell left of the margin: the leading blank falls outside, the name starts at it.
        ReportLine(dc, ReportMargin - dp.cxBody, y + p * dp.cyBody, line);
    }
    y += shown.count * dp.cyBody;

    ReportLayout.xExtent = ResourcesWidth * dp.cxBody;
    ReportLayout.yExtent = y;
}
