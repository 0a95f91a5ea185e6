#include "app/interval_dialog.h"

#include <cmath>
#include <cstdio>

#include "kit/parse.h"
#include "reports/display_params.h"

enum { ID_INTERVAL_EDIT = 121, ID_INTERVAL_BAR = 122 };

static const DLGITEMRES intervalItems[] = {
    {"BUTTON", "OK", IDOK, 73, 14, 42, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
     0},
    {"BUTTON", "Cancel", IDCANCEL, 73, 34, 41, 14,
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {"EDIT", "", ID_INTERVAL_EDIT, 15, 34, 34, 14,
     WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, 0},
    {"SCROLLBAR", "", ID_INTERVAL_BAR, 10, 61, 105, 11, WS_CHILD | WS_VISIBLE | SBS_HORZ, 0},
    {"STATIC", "Sample Interval", (UINT)-1, 5, 15, 66, 14, WS_CHILD | WS_VISIBLE | SS_LEFT, 0},
};

const DLGTEMPLATERES IntervalDialog = {
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    0,
    0,
    0,
    129,
    84,
    "Quorvan    ",
    8,
    "MS Sans Serif",
    intervalItems,
    sizeof intervalItems / sizeof intervalItems[0],
};

// The dialog's working value: from sampleInterval at opening, then from the bar or the
// last parse of the edit text.
static float workInterval;

// 100 bar steps cover four decades: neighbouring positions differ by 10^0.04.
static double StepRatio() {
    static const double stepRatio = std::pow(10.0, 0.04);
    return stepRatio;
}

// An interval of 0 or below (only a parameter file gives one) has no logarithm: it sits at
// the left end, with the shortest intervals.
static int PositionOf(float interval) {
    if (interval <= 0) return 0;
    return (int)((std::log10(interval) + 1) * 25);
}

static float IntervalAt(int position) {
    double interval = std::pow(StepRatio(), position) * 0.1;
    return interval > 999 ? 999.0f : (float)interval;
}

static void ShowInterval(HWND dialog, const char* format, float interval) {
    // Room for any float in "%.1f": a parameter file may hold one of 39 digits.
    char text[64];
    std::snprintf(text, sizeof text, format, (double)interval);
    SetDlgItemTextA(dialog, ID_INTERVAL_EDIT, text);
}

// 1 when the edit text is an interval from 0.1 to 999; the parse leaves its value in
// workInterval whatever it finds.
static int ParseEditText(HWND dialog) {
    char text[20];
    GetDlgItemTextA(dialog, ID_INTERVAL_EDIT, text, sizeof text);
    return ParseFloatInRange(text, &workInterval, 0.1f, 999.0f) == 1;
}

static INT_PTR OpenInterval(HWND dialog) {
    workInterval = DisplayParams.sampleInterval;
    ShowInterval(dialog, "%.1f", workInterval);
    HWND bar = GetDlgItem(dialog, ID_INTERVAL_BAR);
    SetScrollRange(bar, SB_CTL, 0, 100, FALSE);
    SetScrollPos(bar, SB_CTL, PositionOf(workInterval), TRUE);
    // The edit field takes the focus, not the first tab stop.
    SetFocus(GetDlgItem(dialog, ID_INTERVAL_EDIT));
    return TRUE;
}

static INT_PTR ScrollInterval(HWND dialog, int code, int thumb) {
    HWND bar = GetDlgItem(dialog, ID_INTERVAL_BAR);
    int position = GetScrollPos(bar, SB_CTL);
    switch (code) {
    case SB_LINELEFT:
        position -= 1;
        break;
    case SB_LINERIGHT:
        position += 1;
        break;
    case SB_PAGELEFT:
        position -= 10;
        break;
    case SB_PAGERIGHT:
        position += 10;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        position = thumb;
        break;
    case SB_LEFT:
        position = 0;
        break;
    case SB_RIGHT:
        position = 100;
        break;
    default:
        return FALSE;
    }
    position = position < 0 ? 0 : position > 100 ? 100 : position;
    SetScrollPos(bar, SB_CTL, position, TRUE);
    workInterval = IntervalAt(position);
    const char* format = workInterval >= 10 ? "%.0f" : workInterval >= 1 ? "%.1f" : "%.2f";
    ShowInterval(dialog, format, workInterval);
    return TRUE;
}

static INT_PTR IntervalCommand(HWND dialog, int id, int code) {
    if (id == ID_INTERVAL_EDIT) {
        if (code != EN_KILLFOCUS) return TRUE;
        if (!ParseEditText(dialog)) {
            MessageBeep(0xFFFFFFFF);
            return TRUE;
        }
        // The text stays as typed; only the bar follows it.
        SetScrollPos(GetDlgItem(dialog, ID_INTERVAL_BAR), SB_CTL, PositionOf(workInterval), TRUE);
        return FALSE;
    }
    if (code != BN_CLICKED) return FALSE;
    if (id == IDOK) {
        if (!ParseEditText(dialog)) {
            MessageBeep(0xFFFFFFFF);
            return TRUE;
        }
        DisplayParams.sampleInterval = workInterval;
        EndDialog(dialog, 1);
        return TRUE;
    }
    if (id == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK IntervalDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return OpenInterval(dialog);
    case WM_HSCROLL:
        if ((HWND)lParam != GetDlgItem(dialog, ID_INTERVAL_BAR)) return FALSE;
        return ScrollInterval(dialog, LOWORD(wParam), HIWORD(wParam));
    case WM_COMMAND:
        return IntervalCommand(dialog, LOWORD(wParam), HIWORD(wParam));
    default:
        return FALSE;
    }
}
