#include "reports/report_layout.h"

#include <cstring>

#include "app/display_params.h"

ReportLayoutValues ReportLayout;

void SetReportAlign(HDC dc, int32_t align) {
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
