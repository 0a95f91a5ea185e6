/*
 * Makes the empty cell of a fresh surface and finds the screen pixel that a clicked terminal cell
 * stands for.
 */
#include "platform/drivers/tty/scene.h"

#include "platform/drivers/tty/palette.h"

namespace platform::tty {

Cell blankCell() {
    Cell cell;
    cell.foreground = kBlack;
    cell.background = kWhite;
    return cell;
}

void Scene::pixelOfCell(int column, int row, int& x, int& y) {
    std::lock_guard lock(mutex);
    constexpr int last = kCellSize - 1;
    // This answer stands when no visible surface covers the cell.
    x = column * kCellSize + last;
    y = row * kCellSize + last;
    for (auto it = surfaces.rbegin(); it != surfaces.rend(); ++it) {
        const SurfaceCells& s = **it;
        const int c = column - s.originColumn(), r = row - s.originRow();
        if (!s.visible || !s.grid.area().contains(c, r)) continue;
        // Counted from the surface's own edge, which need not lie on a cell boundary of the
        // screen.
        x = s.bounds.left + c * kCellSize + last;
        y = s.bounds.top + r * kCellSize + last;
        return;
    }
}

} // namespace platform::tty
