#include "platform/drivers/tty/cells.h"

#include <algorithm>

namespace platform::tty {

CellRect cellsOf(const Rect& pixels) {
    if (pixels.empty()) return {};
    const int left = cellOf(pixels.left), top = cellOf(pixels.top);
    return {left, top, std::max(left, cellOf(pixels.right - kCellSize)) + 1,
            std::max(top, cellOf(pixels.bottom - kCellSize)) + 1};
}

CellRect intersect(const CellRect& a, const CellRect& b) {
    const CellRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                     std::min(a.bottom, b.bottom)};
    return r.empty() ? CellRect{} : r;
}

void CellGrid::resize(int columns, int rows, const Cell& fill) {
    columns_ = std::max(0, columns);
    rows_ = std::max(0, rows);
    cells_.assign(static_cast<size_t>(columns_ * rows_), fill);
}

} // namespace platform::tty
