#include "app/main_commands.h"

#include "app/file_dialog.h"
#include "app/interval_dialog.h"
#include "app/menu_ids.h"
#include "app/param_file.h"
#include "app/process_values.h"
#include "perf/fatal_message.h"
#include "perf/snapshot.h"
#include "reports/display_params.h"
#include "reports/process_rows.h"

int lastSnapMode = 0;

namespace {

void Snap(HWND window) {
    // Same report: paint over the old text; another report: clear first.
    const int mode = ReportMode;
    const BOOL erase = mode != lastSnapMode;
    lastSnapMode = mode;
    if (mode != 1) { // the descriptions need no sample
        ReleaseProcessRows();
        TakeSnapshot();
    }
    InvalidateRect(window, nullptr, erase);
}

// Pause and Resume share one place in the menu bar: the item shows the command to come.
void SwapPauseItem(HWND window, int from, int to, LPCSTR text) {
    ModifyMenuA(GetMenu(window), from, MF_BYCOMMAND | MF_STRING, to, text);
    DrawMenuBar(window);
}

} // namespace

void MainCommand(HWND window, int id) {
    switch (id) {
    case IDM_QUIT:
        DestroyWindow(window);
        break;
    case IDM_SNAP:
        Snap(window);
        break;
    case IDM_INTERVAL:
        DialogBoxParamA(hInst, "SET_INTERVAL", window, IntervalDlgProc, 0);
        break;
    case IDM_HEADERFONT:
        ChooseReportFont(window, 'H');
        break;
    case IDM_BODYFONT:
        ChooseReportFont(window, 'B');
        break;
    case IDM_PAUSE:
        samplingPaused = 1;
        SwapPauseItem(window, IDM_PAUSE, IDM_RESUME, "&Resume");
        break;
    case IDM_RESUME:
        samplingPaused = 0;
        SwapPauseItem(window, IDM_RESUME, IDM_PAUSE, "&Pause");
        break;
    // A new report is shown by the next Snap, which the sampling thread sends at once.
    case IDM_DESCR:
        ReportMode = 1;
        break;
    case IDM_VALUES:
        ReportMode = 2;
        break;
    case IDM_RESOURCES:
        ReportMode = 3;
        break;
    case IDM_OPEN:
        if (SelectFile("Read Parameters", "r", paramFileName) && ReadParams())
            InvalidateRect(window, nullptr, TRUE);
        break;
    case IDM_SAVE:
        if (SelectFile("Save Parameters", "w", paramFileName)) SaveParams();
        break;
    case IDM_HELP:
        WinHelpA(hwndMain, "quorvan.hlp", HELP_INDEX, 0);
        break;
    }
}

bool MainCommandKey(HWND window, UINT message, WPARAM key) {
    // The keys a terminal user tries first, beside the menu's F10 and Alt with a letter.
    int id = 0;
    if (message == WM_CHAR && (key == 'q' || key == 'Q'))
        id = IDM_QUIT;
    else if (message == WM_KEYDOWN && key == VK_F1)
        id = IDM_HELP;
    if (!id) return false;
    MainCommand(window, id);
    return true;
}

void ChooseReportFont(HWND window, char which) {
    const bool header = which == 'H';
    LOGFONTA* font = header ? &DisplayParams.lfHeader : &DisplayParams.lfBody;
    CHOOSEFONTA choose = {};
    choose.lStructSize = sizeof choose;
    choose.lpLogFont = font;
    choose.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_ANSIONLY;
    if (!header) choose.Flags |= CF_FIXEDPITCHONLY; // body columns need one width
    if (!ChooseFontA(&choose)) return;

    HFONT created = CreateFontIndirectA(font);
    if (!created) FatalMessage("CreateFont() failure");
    HDC dc = GetDC(window);
    HFONT& current = header ? DisplayParams.hfHeader : DisplayParams.hfBody;
    if (header)
        MeasureFont(dc, created, &DisplayParams.cxHeader, &DisplayParams.cyHeader);
    else
        MeasureFont(dc, created, &DisplayParams.cxBody, &DisplayParams.cyBody);
    DeleteObject(current);
    current = created;
    ReleaseDC(window, dc);
    InvalidateRect(window, nullptr, TRUE);
}
