// What the three reports share with the main window: client size, scroll offsets, the
// extents of the report last painted, and the text output operations they all draw with.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// Left margin and first line of every report, document pixels.
constexpr int ReportMargin = 10;

struct ReportLayoutValues {
    int32_t cxClient; // client area size, set by the main window
    int32_t cyClient;
    int32_t xScroll; // document point shown at the client area's top-left corner
    int32_t yScroll;
    int32_t xExtent; // size of the report last painted, set by the report
    int32_t yExtent;
    int32_t yPainted;     // yExtent of the paint before, kept by the main window
    int32_t currentAlign; // alignment last set on a device context: 0 none yet, 1 left, 2 right
};

extern ReportLayoutValues ReportLayout;

constexpr int32_t AlignLeft = 1;
constexpr int32_t AlignRight = 2;

// Sets left (1) or right (2) alignment at the top of the cell, unless it is the one last set.
void SetReportAlign(HDC dc, int32_t align);
// Text starting at document point (x, y).
void ReportText(HDC dc, int x, int y, const char* text);
// A data line in the body font: ReportText, then the rest of its row to the right is
// cleared, so that a shorter line never shows the end of a longer one painted there before
// (a value wider than its field widens its line, and a Snap repaints without erasing).
void ReportLine(HDC dc, int x, int y, const char* text);
// Text ending at the right edge of body-character column `column`, counted from x0.
void ColumnText(HDC dc, int x0, int y, int column, const char* text);

// A column heading and the body-character column its right edge stands at.
struct ReportColumn {
    const char* heading;
    int column;
};
// A section's heading line at y in the header font: its label (none when null) at the margin
// and its column headings. Leaves the body font selected and returns the first body line.
int SectionHeadings(HDC dc, int y, const char* label, const ReportColumn* columns, int count);

// The lines first to end - 1 of count lines, pitch apart from document y y0 on and each
// drawn height high, that meet the document band from top to bottom (bottom excluded): a
// paint draws only those its update area shows. Lines of no pitch are all taken.
struct LineRange {
    int32_t first, end;
};
LineRange LinesInBand(int y0, int pitch, int height, int32_t count, int top, int bottom);
// The document band a paint's device context may draw in (its update area, scrolled).
void DocumentBand(HDC dc, int* top, int* bottom);
