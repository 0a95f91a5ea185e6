/*
 * Maps document positions to client pixels by subtracting the scroll offsets and draws report text
 * there. The helpers share the ReportLayout global, and both ReportText and ColumnText set their
 * alignment through SetReportAlign, so left and right text can be mixed. DocumentBand and
 * LinesInBand go the other way, from the clip box to the lines worth drawing.
 */
#include "reports/report_layout.h"

#include <algorithm>
#include <cstring>

#include "reports/display_params.h"

ReportLayoutValues ReportLayout;

void SetReportAlign(HDC dc, int32_t align) {
    // The remembered value belongs to the device context last set; before another one is used it
    // must be 0, or a needed SetTextAlign is skipped.
    if (ReportLayout.currentAlign == align) return;
    SetTextAlign(dc, align == AlignRight ? TA_RIGHT | TA_TOP : TA_LEFT | TA_TOP);
    ReportLayout.currentAlign = align;
}

void ReportText(HDC dc, int x, int y, const char* text) {
    SetReportAlign(dc, AlignLeft);
    TextOutA(dc, x - ReportLayout.xScroll, y - ReportLayout.yScroll, text,
             static_cast<int>(strlen(text)));
}

void ReportLine(HDC dc, int x, int y, const char* text) {
    ReportText(dc, x, y, text);
    const int length = static_cast<int>(strlen(text));
    RECT rest = {x + length * DisplayParams.cxBody - ReportLayout.xScroll, y - ReportLayout.yScroll,
                 ReportLayout.cxClient, y - ReportLayout.yScroll + DisplayParams.cyBody};
    // A line that reaches the client's right edge leaves nothing to clear.
    if (rest.left < rest.right)
        FillRect(dc, &rest, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

void ColumnText(HDC dc, int x0, int y, int column, const char* text) {
    SetReportAlign(dc, AlignRight);
    TextOutA(dc, x0 + column * DisplayParams.cxBody - ReportLayout.xScroll,
             y - ReportLayout.yScroll, text, static_cast<int>(strlen(text)));
}

int SectionHeadings(HDC dc, int y, const char* label, const ReportColumn* columns, int count) {
    SelectObject(dc, DisplayParams.hfHeader);
    if (label) ReportText(dc, ReportMargin, y, label);
    for (int i = 0; i < count; ++i)
        ColumnText(dc, ReportMargin, y, columns[i].column, columns[i].heading);
    SelectObject(dc, DisplayParams.hfBody);
    return y + DisplayParams.cyHeader + 2;
}

LineRange LinesInBand(int y0, int pitch, int height, int32_t count, int top, int bottom) {
    if (count <= 0 || top >= bottom) return {0, 0};
    if (pitch <= 0) return {0, count};
    // Line p spans y0 + p * pitch to that + height.
    const int64_t above = int64_t(top) - y0 - height, below = int64_t(bottom) - y0;
    const int64_t first = above < 0 ? 0 : above / pitch + 1;
    const int64_t end = below <= 0 ? 0 : (below + pitch - 1) / pitch;
    const int64_t last = std::clamp<int64_t>(end, 0, count);
    return {static_cast<int32_t>(std::min(first, last)), static_cast<int32_t>(last)};
}

void DocumentBand(HDC dc, int* top, int* bottom) {
    RECT clip;
    // When the clip box can't be had, the whole client area counts as due for painting.
    if (!GetClipBox(dc, &clip)) clip = {0, 0, ReportLayout.cxClient, ReportLayout.cyClient};
    *top = clip.top + ReportLayout.yScroll;
    *bottom = clip.bottom + ReportLayout.yScroll;
}
