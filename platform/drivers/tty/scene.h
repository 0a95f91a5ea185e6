// What the terminal shows: the surfaces of the top-level windows, back to front, each a
// grid of cells at a cell position. Surfaces are drawn on from the window threads, the
// terminal is written from the driver's thread; one lock guards the scene.
#pragma once

#include "platform/drivers/tty/cells.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform::tty {

struct SurfaceCells {
    Rect bounds;   // screen pixels, as the window system placed it
    CellGrid grid; // its cells; (0, 0) is shown at the cell holding bounds' top-left
    bool visible = false;
    std::optional<CellRect> caret; // one cell, in the grid
    int originColumn() const { return cellOf(bounds.left); }
    int originRow() const { return cellOf(bounds.top); }
};

struct Scene {
    std::mutex mutex;
    std::vector<SurfaceCells*> surfaces; // back to front
    bool changed = true;
    int columns = 80, rows = 24; // the terminal's size
    // The terminal's title: that of the first application window (neither owned nor a popup)
    // to be given one, the program's main window, while its surface lives.
    std::string title;
    const SurfaceCells* titleHolder = nullptr;
    bool titleChanged = false;

    // The screen pixel a click on a terminal cell stands for, in the coordinates of the
    // topmost surface there: the cell's last pixel across and down, since a rectangle's cells
    // (cellsOf) are exactly those whose last pixel it holds, so that the click lands in the
    // window, and the part of it, drawn in the cell. Takes the lock.
    void pixelOfCell(int column, int row, int& x, int& y);
};

// The paper colour of a fresh surface: white, the terminal's own background.
Cell blankCell();

} // namespace platform::tty
