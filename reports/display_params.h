// The display parameters the window, the reports, the sampling thread, the parameter file and
// the interval dialog share: the two report fonts with their measured metrics, the sample
// interval, the report shown and the pause flag.
#pragma once

#include <atomic>

#include "platform/platform.h"

struct DISPLAYPARAMS {
    LOGFONTA lfHeader; // header font description
    LOGFONTA lfBody;   // body font description (always fixed pitch)
    HFONT hfHeader;    // fonts created from the descriptions; null until the window is set up
    HFONT hfBody;
    int cxHeader; // character width and line height of each font, in pixels
    int cyHeader;
    int cxBody;
    int cyBody;
    // Seconds between samples. Read by the sampling thread, so written and read whole.
    std::atomic<float> sampleInterval;
};

extern DISPLAYPARAMS DisplayParams;

// Report shown: 1 counter descriptions, 2 counter values, 3 resources. Starts at 3.
extern std::atomic<int> ReportMode;
// 1 while sampling is paused, else 0. Starts at 0.
extern std::atomic<int> samplingPaused;

// Puts the default fonts into lfHeader and lfBody, every other field cleared: the header
// -13, 700, "Arial"; the body -11, 700, "Courier New".
void SetDefaultFonts();

// Deletes hfHeader and hfBody (if any) and creates both anew from lfHeader and lfBody.
void CreateReportFonts();

// The measuring rule: selects font into dc and reads its metrics; the character width is
// tmAveCharWidth, the line height tmHeight + tmExternalLeading.
void MeasureFont(HDC dc, HFONT font, int* cx, int* cy);

// Measures both report fonts by that rule on a device context of window.
void MeasureReportFonts(HWND window);
