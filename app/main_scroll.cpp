/*
 * Turns scroll requests into a new offset of the report and moves the window's picture to match. A
 * cursor key takes the same path as the bars: it is sent to the window as a scroll message, which
 * comes back to MainScroll, and ScrollDelta works out the change. The offsets live in
 * ReportLayout, which the paint shares.
 */
#include "app/main_scroll.h"

#include "reports/display_params.h"
#include "reports/report_layout.h"

int ScrollDelta(int code, int thumb, int pos, int extent, int step) {
    int delta;
    switch (code) {
    case SB_LINEUP:
        delta = -step;
        break;
    case SB_LINEDOWN:
        delta = step;
        break;
    case SB_PAGEUP:
        delta = -10 * step;
        break;
    case SB_PAGEDOWN:
        delta = 10 * step;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        delta = thumb - pos;
        break;
    case SB_TOP:
        delta = -pos;
        break;
    case SB_BOTTOM:
        delta = extent - pos;
        break;
    default:
        return 0;
    }
    // A page up from 30 with step 16 asks for -160 and gets -30. The upper clamp also pulls back
    // an offset beyond a shrunken extent: pos 50 with extent 20 gives -30, even for a thumb left
    // at 50.
    if (pos + delta < 0) delta = -pos;
    if (pos + delta > extent) delta = extent - pos;
    return delta;
}

void MainScroll(HWND window, int bar, WPARAM wParam) {
    const int code = LOWORD(wParam);
    if (code > SB_BOTTOM) return; // end of scrolling
    const bool horizontal = bar == SB_HORZ;
    int& pos = horizontal ? ReportLayout.xScroll : ReportLayout.yScroll;
    const int extent = horizontal ? ReportLayout.xExtent : ReportLayout.yExtent;
    const int step = horizontal ? DisplayParams.cxBody : DisplayParams.cyBody;
    const int delta = ScrollDelta(code, HIWORD(wParam), pos, extent, step);
    // These calls are made also when delta is 0.
    if (horizontal)
        ScrollWindow(window, -delta, 0, nullptr, nullptr);
    else
        ScrollWindow(window, 0, -delta, nullptr, nullptr);
    // pos refers into ReportLayout, so this stores the offset for later paints.
    pos += delta;
    SetScrollPos(window, bar, pos, TRUE);
}

bool MainScrollKey(HWND window, WPARAM key) {
    // Without a mouse the keyboard is the only way to the rest of a long report.
    static const struct {
        WPARAM key;
        UINT message;
        int code;
    } keys[] = {
        {VK_UP, WM_VSCROLL, SB_LINEUP},     {VK_DOWN, WM_VSCROLL, SB_LINEDOWN},
        {VK_PRIOR, WM_VSCROLL, SB_PAGEUP},  {VK_NEXT, WM_VSCROLL, SB_PAGEDOWN},
        {VK_HOME, WM_VSCROLL, SB_TOP},      {VK_END, WM_VSCROLL, SB_BOTTOM},
        {VK_LEFT, WM_HSCROLL, SB_LINELEFT}, {VK_RIGHT, WM_HSCROLL, SB_LINERIGHT},
    };
    for (const auto& k : keys) {
        if (k.key != key) continue;
        // The high word stays 0, as no key sends a thumb code.
        SendMessageA(window, k.message, k.code, 0);
        return true;
    }
    return false;
}
