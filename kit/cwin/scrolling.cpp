/*
 * Moves the view over the text and updates the scroll bars. scroll keeps vScroll within 0 to
 * lastLine + 1 and hScroll within 0 to maxWidth, then calls setScrollBars, which skips the
 * platform calls when the values equal those last given.
 */
#include "kit/cwin/cwin.h"

#include <algorithm>
#include <cstdlib>

namespace {

// What was last given to the platform, one memory for every window.
int vRangeEnd = 0, vPosition = 0, hRangeEnd = 0, hPosition = 0;

} // namespace

int cWin::setScrollBars() {
    assertWMI();
    if (lastLine + 1 != vRangeEnd || vScroll != vPosition) {
        SetScrollRange(hwnd, SB_VERT, 0, lastLine + 1, FALSE);
        SetScrollPos(hwnd, SB_VERT, vScroll, TRUE);
        vRangeEnd = lastLine + 1;
        vPosition = vScroll;
    }
    if (maxWidth != hRangeEnd || hScroll != hPosition) {
        SetScrollRange(hwnd, SB_HORZ, 0, maxWidth, FALSE);
        SetScrollPos(hwnd, SB_HORZ, hScroll, TRUE);
        hRangeEnd = maxWidth;
        hPosition = hScroll;
    }
    return 1;
}

int cWin::scroll(int dLines, int dCols) {
    assertWMI();
    if (std::abs(dLines) <= 1 && std::abs(dCols) <= 1) {
        // A single step moves the pixels already drawn; only the uncovered strip is painted.
        if (vScroll + dLines > lastLine + 1 || vScroll + dLines < 0) dLines = 0;
        if (hScroll + dCols > maxWidth || hScroll + dCols < 0) dCols = 0;
        if (dLines == 0 && dCols == 0) return 1;
        vScroll += dLines;
        hScroll += dCols;
        // The offsets are negative because going forward in the text moves the picture up or left;
        // the platform marks the uncovered strip for painting.
        ScrollWindow(hwnd, -(charWidth * dCols), -(lineHeight * dLines), nullptr, nullptr);
        setScrollBars();
        return 1;
    }
    // With lastLine 29 and vScroll 25, a step of 10 gives 35, which is cut to 30.
    int line = vScroll + dLines;
    if (line > lastLine) line = lastLine + 1;
    if (line < 0) line = 0;
    vScroll = line;
    hScroll = std::clamp(hScroll + dCols, 0, maxWidth);
    InvalidateRect(hwnd, nullptr, TRUE);
    setScrollBars();
    return 1;
}
