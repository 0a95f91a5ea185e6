/*
 * Holds the shared display settings and turns font descriptions into usable fonts.
 * CreateReportFonts has to run before MeasureReportFonts, which selects the handles it makes;
 * after a change to a description both must run again, or text and metrics disagree.
 */
#include "reports/display_params.h"

#include <cstring>

DISPLAYPARAMS DisplayParams = {
    {-13, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"},
    {-11, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "Courier New"},
    nullptr,
    nullptr,
    0,
    0,
    0,
    0,
    2.0f,
};

std::atomic<int> ReportMode{3};
std::atomic<int> samplingPaused{0};

static void SetFont(LOGFONTA* font, LONG height, LONG weight, const char* face) {
    std::memset(font, 0, sizeof *font);
    font->lfHeight = height;
    font->lfWeight = weight;
    // At most LF_FACESIZE - 1 characters are copied, so the last byte, cleared above, stays as
    // terminator.
    std::strncpy(font->lfFaceName, face, LF_FACESIZE - 1);
}

void SetDefaultFonts() {
    SetFont(&DisplayParams.lfHeader, -13, 700, "Arial");
    SetFont(&DisplayParams.lfBody, -11, 700, "Courier New");
}

void CreateReportFonts() {
    // Neither old font may still be selected into a device context here.
    DeleteObject(DisplayParams.hfHeader);
    DeleteObject(DisplayParams.hfBody);
    DisplayParams.hfHeader = CreateFontIndirectA(&DisplayParams.lfHeader);
    DisplayParams.hfBody = CreateFontIndirectA(&DisplayParams.lfBody);
}

void MeasureFont(HDC dc, HFONT font, int* cx, int* cy) {
    // Zeroed, so that a failed GetTextMetricsA yields 0 for both sizes.
    TEXTMETRICA metrics = {};
    SelectObject(dc, font);
    GetTextMetricsA(dc, &metrics);
    *cx = metrics.tmAveCharWidth;
    *cy = metrics.tmHeight + metrics.tmExternalLeading;
}

void MeasureReportFonts(HWND window) {
    HDC dc = GetDC(window);
    MeasureFont(dc, DisplayParams.hfHeader, &DisplayParams.cxHeader, &DisplayParams.cyHeader);
    MeasureFont(dc, DisplayParams.hfBody, &DisplayParams.cxBody, &DisplayParams.cyBody);
    ReleaseDC(window, dc);
}
