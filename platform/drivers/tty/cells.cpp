/*
 * Maps pixel rectangles and text to terminal cells and sizes the grid that holds them.
 */
#include "platform/drivers/tty/cells.h"

#include "platform/common/cell_width.h"
#include "platform/common/utf8.h"

#include <algorithm>

namespace platform::tty {

CellRect cellsOf(const Rect& pixels) {
    if (pixels.empty()) return {};
    const int left = cellOf(pixels.left), top = cellOf(pixels.top);
    // Stepping back one cell from the exclusive edge finds the last cell covered whole: pixels 0
    // to 40 give cellOf(24) = 1, so cells 0 and 1.
    return {left, top, std::max(left, cellOf(pixels.right - kCellSize)) + 1,
            std::max(top, cellOf(pixels.bottom - kCellSize)) + 1};
}

CellRect intersect(const CellRect& a, const CellRect& b) {
    const CellRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                     std::min(a.bottom, b.bottom)};
    // Rectangles that lie apart would give negative sizes, so they become the plain empty one.
    return r.empty() ? CellRect{} : r;
}

uint32_t shownCharacter(char32_t code) {
    if (code >= 0x20 && code < 0x7F) return code;
    return code > 0x9F && utf8::shownInCell(code) ? code : '?';
}

int cellsOfText(std::string_view text) {
    int cells = 0;
    for (size_t at = 0; at < text.size();) {
        const utf8::Character c = utf8::decode(text, at);
        cells += utf8::cellsOf(shownCharacter(c.code));
        at += c.length;
    }
    return cells;
}

void CellGrid::resize(int columns, int rows, const Cell& fill) {
    columns_ = std::max(0, columns);
    rows_ = std::max(0, rows);
    // Old cells are not kept.
    cells_.assign(static_cast<size_t>(columns_ * rows_), fill);
}

} // namespace platform::tty
