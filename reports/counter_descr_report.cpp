/*
 * Paints one entry for each row of the counter table: a heading with title index and name, then
 * the help text, broken into lines by StartHelpWrap and NextHelpLine. The running y places every
 * line and ends up as the report's height in ReportLayout.
 */
#include <cstdio>
#include <cstring>

#include "perf/counter_table.h"
#include "reports/display_params.h"
#include "reports/help_wrap.h"
#include "reports/report_layout.h"
#include "reports/reports.h"

namespace {

// Report width in body characters.
constexpr int DescrWidth = 80;

} // namespace

void PaintCounterDescr(HDC dc) {
    const DISPLAYPARAMS& dp = DisplayParams;
    SelectObject(dc, dp.hfHeader);
    ReportText(dc, ReportMargin, ReportMargin, "Counter Descriptions");
    int y = ReportMargin + 2 * dp.cyHeader;
    // Help lines are indented by five header characters, though drawn in the body font.
    const int x = ReportMargin + 5 * dp.cxHeader;
    // Shared by headings and help lines; snprintf cuts a heading at 100 characters.
    char line[HelpLineWidth + 1 + 40];
    for (int i = 0; i < counterEntries; ++i) {
        SelectObject(dc, dp.hfHeader);
        snprintf(line, sizeof line, "%03d  %s", static_cast<int>(CounterTable.titleIndex[i]),
                 CounterTable.names[i]);
        ReportText(dc, ReportMargin, y, line);
        y += dp.cyHeader + 2;
        SelectObject(dc, dp.hfBody);
        const char* help = CounterTable.helpText[i];
        if (!help) {
            ReportText(dc, x, y, "no text available");
            y += 2 * dp.cyBody;
            continue;
        }
        HelpWrap wrap = StartHelpWrap(help);
        const char* start;
        int length;
        while (NextHelpLine(wrap, &start, &length)) {
            // The piece lies inside the help text without a terminator of its own; its length is
            // at most HelpLineWidth, so the copy fits.
            memcpy(line, start, length);
            line[length] = '\0';
            ReportText(dc, x, y, line);
            y += dp.cyBody;
        }
        y += dp.cyBody;
    }
    ReportLayout.xExtent = DescrWidth * dp.cxBody;
    ReportLayout.yExtent = y;
}
