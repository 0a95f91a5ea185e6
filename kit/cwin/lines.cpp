/*
 * Stores and fetches an object's text line by line. setLine is the way in, also for getText, and
 * marks edit and combobox text for writing or has visible rows repainted; getLine copies a line
 * out, reading the control back first when textState is 1.
 */
#include "kit/cwin/cwin.h"

#include <cstring>

namespace {

constexpr int highestLine = 5000;
constexpr int highestColumn = 200;

} // namespace

int cWin::setLine(int line, int col, const char* text) {
    assertWMI();
    if (line < 0 || line > highestLine || col < 0 || col > highestColumn) return 0;
    // Entries past lastLine may hold text from before getText lowered it, so they are emptied
    // before they count again.
    for (int i = lastLine + 1; i <= line; ++i)
        lines[i] = "";
    if (line > lastLine) lastLine = line;
    int n = text ? static_cast<int>(std::strlen(text)) : 0;
    // "abcd" at column 198 is cut to 2 characters. At column 200 nothing is left, and putAt is
    // then not called, because it takes length 0 as the whole text.
    if (col + n > highestColumn) n = highestColumn - col;
    if (col + n > maxWidth) maxWidth = col + n;
    // At column 0 the whole text is kept; the cut above counts only for maxWidth.
    if (col == 0)
        lines[line] = text;
    else if (n > 0)
        lines[line].putAt(col, text, n);
    if (oneOf(type, "edit", "combobox", nullptr)) textState = 2;
    if (oneOf(type, "main", "scroll", nullptr)) {
        setScrollBars();
        if (vScroll <= line && line <= vScroll + cy / lineHeight) {
            RECT row{0, (line - vScroll) * lineHeight, cx + 1, (line - vScroll + 1) * lineHeight};
            InvalidateRect(hwnd, &row, FALSE);
        }
    }
    untouched = 0;
    return 1;
}

void cWin::getLine(int line, char* buf, int size) {
    assertWMI();
    if (textState == 1) getText();
    textState = 0;
    if (size <= 0) return;
    buf[0] = '\0';
    if (line < 0 || line > lastLine) return;
    const dynstr& text = lines[line];
    int n = text.len < size - 1 ? text.len : size - 1;
    std::memcpy(buf, text.str, n);
    buf[n] = '\0';
}
