/*
 * Paints the figures of the current sample without turning them into rates: clock, memory line,
 * disks, then processes. Each section advances one running y, draws its headings through
 * SectionHeadings and formats its values at fixed widths that match the heading columns. The final
 * y becomes the report's height.
 */
#include <cstdio>

#include "perf/sample_store.h"
#include "reports/display_params.h"
#include "reports/report_layout.h"
#include "reports/reports.h"
#include "reports/sample_time.h"

namespace {

// Report width in body characters.
constexpr int ValuesWidth = 88;

// A column number is the sum of the format's blanks and field widths up to that value's end, here
// 2 + 12 = 14, then 14 more for each next one. Change a format and its table together.
const ReportColumn MemoryColumns[] = {
    {"avail. bytes", 14}, {"cache bytes", 28}, {"page faults", 42}, {"trans. faults", 56}};
const ReportColumn DiskColumns[] = {{"busy counter", 20}, {"operations", 34}, {"byte count", 48}};
const ReportColumn ProcessColumns[] = {{"CPU counter", 30}, {"working set", 44},
                                       {"page faults", 58}, {"I/O Count", 70},
                                       {"I/O Bytes", 82},   {"Pri", 87}};

} // namespace

void PaintCounterValues(HDC dc) {
    const SampleStoreRec& store = SampleStore;
    // Without a sample nothing is drawn and the extents keep their former values.
    if (!store.curMemory) return;
    const DISPLAYPARAMS& dp = DisplayParams;
    const MemorySample& mem = *store.curMemory;
    // Room for every line at its field widths; a value wider than its field is cut here.
    char line[160];

    // ReportLine computes where to clear from cxBody, so the body font must be selected first;
    // further down SectionHeadings leaves it selected.
    SelectObject(dc, dp.hfBody);
    FormatClock(line, sizeof line, store.curTime, timeZoneInfo.Bias);
    ReportLine(dc, ReportMargin, ReportMargin, line);

    int y = ReportMargin + dp.cyBody + dp.cyHeader;
    y = SectionHeadings(dc, y, nullptr, MemoryColumns, 4);
    snprintf(line, sizeof line, "  %12.0f  %12.0f  %12.0f  %12.0f", mem.availableBytes,
             mem.cacheBytes, mem.pageFaults, mem.transitionFaults);
    ReportLine(dc, ReportMargin, y, line);

    // Steps over the memory line just drawn and leaves a gap one header line high.
    y += dp.cyBody + dp.cyHeader;
    y = SectionHeadings(dc, y, "Disk", DiskColumns, 3);
    for (int i = 0; i < store.curDiskCount; ++i) {
        const DiskSample& disk = store.curDisks[i];
        snprintf(line, sizeof line, " %4s   %12.0f  %12.0f  %12.0f", disk.diskName, disk.diskTime,
                 disk.transfers, disk.transferBytes);
        ReportLine(dc, ReportMargin, y, line);
        y += dp.cyBody;
    }

    y += dp.cyHeader;
    y = SectionHeadings(dc, y, "Process", ProcessColumns, 6);
    for (int i = 0; i < store.curProcessCount; ++i) {
        const ProcessSample& proc = store.curProcesses[i];
        snprintf(line, sizeof line, "%-16s  %12.0f  %12.0f  %12.0f  %10.0f  %10.0f  %3.0f",
                 proc.processName, proc.processorTime, proc.workingSet, proc.pageFaults,
                 proc.fileReadOps + proc.fileWriteOps, proc.fileReadBytes + proc.fileWriteBytes,
                 proc.priorityBase);
        ReportLine(dc, ReportMargin, y, line);
        y += dp.cyBody;
    }

    ReportLayout.xExtent = ValuesWidth * dp.cxBody;
    ReportLayout.yExtent = y;
}
