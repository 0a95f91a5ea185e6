#include "kit/cwin/cwin.h"

namespace {

constexpr int rowMax = 200;

} // namespace

int cWin::paintLines() {
    assertWMI();
    int first = vScroll + ps.rcPaint.top / lineHeight;
    int last = vScroll + ps.rcPaint.bottom / lineHeight + 2;
    int width = cx / charWidth + 1;
    if (width > rowMax) width = rowMax;
    for (int r = first; r <= last; ++r) {
        // Every row is painted whole, blanks where no text reaches, so that shorter or fewer
        // lines leave nothing old behind. Column 0 is a blank margin before the line.
        char row[rowMax];
        const dynstr* text = r <= lastLine ? &lines[r] : nullptr;
        for (int k = 0; k < width; ++k) {
            int v = hScroll + k; // position in the blank followed by line r
            row[k] = text && v >= 1 && v - 1 < text->len ? text->str[v - 1] : ' ';
        }
        TextOutA(ps.hdc, 0, (r - vScroll) * lineHeight, row, width);
    }
    if (paintHook) paintHook(this);
    return 1;
}
