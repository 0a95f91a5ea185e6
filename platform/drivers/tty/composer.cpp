/*
 * Flattens the scene's surfaces into one frame of cells and hands curses the cells that differ
 * from what it was last given. The scene is copied under its mutex, and drawing works on that copy
 * once the lock is released. In between, wide characters cut by an overlap are repaired; then each
 * changed cell gets its attributes and colour pair and is written. Curses must be running by then,
 * since the screen size comes from COLS and LINES.
 */
#include "platform/drivers/tty/composer.h"

#include "platform/common/cell_width.h"
#include "platform/drivers/tty/palette.h"

#include <curses.h>

namespace platform::tty {

namespace {

// The line-drawing symbols, and ASCII; 0 for any other character.
chtype characterOf(uint32_t symbol) {
    // Symbol has a fixed underlying type, so any code may be cast to it; an ordinary character
    // matches no case and reaches the ASCII test below.
    switch (static_cast<Symbol>(symbol)) {
    case Symbol::HorizontalLine:
        return ACS_HLINE;
    case Symbol::VerticalLine:
        return ACS_VLINE;
    case Symbol::TopLeft:
        return ACS_ULCORNER;
    case Symbol::TopRight:
        return ACS_URCORNER;
    case Symbol::BottomLeft:
        return ACS_LLCORNER;
    case Symbol::BottomRight:
        return ACS_LRCORNER;
    case Symbol::ArrowUp:
        return ACS_UARROW;
    case Symbol::ArrowDown:
        return ACS_DARROW;
    case Symbol::ArrowLeft:
        return ACS_LARROW;
    case Symbol::ArrowRight:
        return ACS_RARROW;
    case Symbol::Track:
        return ACS_CKBOARD;
    case Symbol::Thumb:
        return ACS_BLOCK;
    case Symbol::None:
    case Symbol::RightHalf:
        break;
    }
    return symbol < 0x80 ? static_cast<chtype>(symbol) : 0;
}

bool isWide(const Cell& cell) {
    // The upper bound keeps the Symbol codes, which are not characters, away from the width
    // lookup.
    return cell.symbol >= 0x1100 && cell.symbol < static_cast<uint32_t>(Symbol::RightHalf) &&
           utf8::cellsOf(cell.symbol) == 2;
}

// A wide character shows whole or not at all: of one that a window covers in part, the
// half left is '?' where it starts and a blank where it ends.
void keepWideWhole(std::vector<Cell>& frame, int columns, int rows) {
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            Cell* cell = &frame[static_cast<size_t>(row * columns + column)];
            const bool rightHalf = cell->symbol == static_cast<uint32_t>(Symbol::RightHalf);
            // The column test must come first, or cell[-1] would be the end of the row above. With
            // a wide character at columns 4 and 5, a window covering 5 leaves '?' at 4, and one
            // covering 4 leaves a blank at 5.
            if (rightHalf && (column == 0 || !isWide(cell[-1])))
                cell->symbol = ' ';
            else if (isWide(*cell) && (column + 1 == columns ||
                                       cell[1].symbol != static_cast<uint32_t>(Symbol::RightHalf)))
                cell->symbol = '?';
        }
}

} // namespace

void Composer::forget() {
    forgotten_ = true;
}

short Composer::pairOf(int foreground, int background) {
    // Adding one makes room for -1, the terminal's own colour: 7 on -1 gives 8 * 64 + 0 = 512.
    // Keys stay distinct while background + 1 is below 64.
    const int key = (foreground + 1) * 64 + background + 1;
    const auto found = pairs_.find(key);
    if (found != pairs_.end()) return found->second;
    // Pair 0 belongs to curses, so numbering starts at 1.
    const auto next = static_cast<short>(pairs_.size() + 1);
    // With all pairs taken, the cell falls back to pair 0, the default colours.
    if (next >= COLOR_PAIRS) return 0;
    init_pair(next, static_cast<short>(foreground), static_cast<short>(background));
    pairs_.emplace(key, next);
    return next;
}

unsigned long Composer::attributesOf(const Cell& cell) {
    unsigned long attributes = 0;
    if (cell.style & Bold) attributes |= A_BOLD;
    if (cell.style & Underline) attributes |= A_UNDERLINE;
    if (!has_colors()) {
        // Black and white: dark paper (selections, highlighted items) shows reversed.
        const bool darkPaper = cell.background != kWhite && cell.background != 7 &&
                               cell.background != 8 && cell.background != 11 &&
                               cell.background != 14;
        return darkPaper ? attributes | A_REVERSE : attributes;
    }
    // White paper is the terminal's background, and black ink on it its foreground.
    int background = cell.background == kWhite ? -1 : cell.background;
    // On other paper black stays black, as the terminal's foreground may be any colour.
    int foreground = cell.foreground == kBlack && background == -1 ? -1 : cell.foreground;
    // Eight colours: the bright half as the dark half, in bold ink.
    if (COLORS < 16) {
        // Ink 12 becomes bold 4; paper 12 becomes plain 4, because bold acts on the ink alone.
        if (foreground >= 8) {
            foreground -= 8;
            attributes |= A_BOLD;
        }
        if (background >= 8) background -= 8;
    }
    return attributes | COLOR_PAIR(pairOf(foreground, background));
}

void Composer::show(Scene& scene) {
    const int columns = COLS, rows = LINES;
    std::optional<std::pair<int, int>> cursor;
    {
        std::lock_guard lock(scene.mutex);
        if (!scene.changed && !forgotten_ && columns == columns_ && rows == rows_) return;
        // Cleared under the same lock as the copying, so a change made afterwards is not lost.
        scene.changed = false;
        frame_.assign(static_cast<size_t>(columns * rows), blankCell());
        for (const SurfaceCells* surface : scene.surfaces) {
            if (!surface->visible) continue;
            const int left = surface->originColumn(), top = surface->originRow();
            // Clipping keeps both indexes in range: a surface at column -3 shows its grid column 3
            // at screen column 0.
            const CellRect onScreen =
                intersect({left, top, left + surface->grid.columns(), top + surface->grid.rows()},
                          {0, 0, columns, rows});
            for (int row = onScreen.top; row < onScreen.bottom; ++row)
                for (int column = onScreen.left; column < onScreen.right; ++column)
                    frame_[static_cast<size_t>(row * columns + column)] =
                        surface->grid.at(column - left, row - top);
            // The topmost surface (the active window) decides where the caret is.
            cursor.reset();
            // A top surface without a caret, or with one off the screen, leaves the cursor hidden.
            if (surface->caret) {
                const int column = left + surface->caret->left, row = top + surface->caret->top;
                if (column >= 0 && column < columns && row >= 0 && row < rows)
                    cursor = {column, row};
            }
        }
    }
    // Runs before the comparison, so that shown_ records the repaired cells that are really drawn.
    keepWideWhole(frame_, columns, rows);
    if (forgotten_ || columns != columns_ || rows != rows_) {
        // Symbol 0 differs from every character, blanks included, so each cell holding one is
        // drawn again.
        shown_.assign(frame_.size(), Cell{0, 0, 0, 0});
        columns_ = columns;
        rows_ = rows;
        forgotten_ = false;
    }
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const size_t at = static_cast<size_t>(row * columns + column);
            if (frame_[at] == shown_[at]) continue;
            shown_[at] = frame_[at];
            const Cell& cell = frame_[at];
            // Drawn with the wide character to its left.
            if (cell.symbol == static_cast<uint32_t>(Symbol::RightHalf)) continue;
            // The bottom-right cell: adding would scroll the screen, inserting does not.
            const bool last = row == rows - 1 && column + (isWide(cell) ? 2 : 1) >= columns;
            const unsigned long attributes = attributesOf(cell);
            if (const chtype plain = characterOf(cell.symbol)) {
                const chtype character = plain | attributes;
                if (last)
                    mvinsch(row, column, character);
                else
                    mvaddch(row, column, character);
                continue;
            }
            const wchar_t text[2] = {static_cast<wchar_t>(cell.symbol), 0};
            cchar_t character;
            // setcchar takes the colour pair apart from the other attributes, so the combined
            // value is split here.
            setcchar(&character, text, static_cast<attr_t>(attributes & ~A_COLOR),
                     static_cast<short>(PAIR_NUMBER(attributes)), nullptr);
            // On 80 columns a wide character at 78 ends in the corner, so it too is inserted.
            if (last)
                mvins_wch(row, column, &character);
            else
                mvadd_wch(row, column, &character);
        }
    if (cursor) {
        // Done after the drawing, which moves the cursor itself; move takes the row first.
        move(cursor->second, cursor->first);
        curs_set(1);
    } else {
        curs_set(0);
    }
    refresh();
}

} // namespace platform::tty
