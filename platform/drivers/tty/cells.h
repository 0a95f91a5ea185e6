// The terminal's character cells as the layer's pixels: every cell is a square of
// kCellSize pixels, so borders, scroll bars, menu rows and text lines of one cell are the
// same number of pixels across and down, and dialog units (a quarter of a character across,
// an eighth of a line down) come out in whole cells.
#pragma once

#include "platform/driver.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform::tty {

constexpr int kCellSize = 16;

// Rounds towards minus infinity, so that pixels left of or above 0 fall in cell -1.
constexpr int cellOf(int pixel) {
    return pixel >= 0 ? pixel / kCellSize : -((-pixel + kCellSize - 1) / kCellSize);
}

// A rectangle of cells, right and bottom exclusive.
struct CellRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    bool contains(int column, int row) const {
        return column >= left && column < right && row >= top && row < bottom;
    }
};

// The cells of a pixel rectangle: from the one holding its top-left pixel through the last
// it covers whole, at least one. Text lands by the same rule (a character in the cell of its
// top-left), so a window's fill clears every cell its text can land in, and two windows
// apart in pixels are apart in cells: a label that ends a few pixels into the row where the
// field below it writes does not wipe that row.
CellRect cellsOf(const Rect& pixels);
CellRect intersect(const CellRect& a, const CellRect& b);

// What the terminal shows for a character of the layer's text: itself where the locale's
// character set has it in cells of its own, else '?' (controls, combining marks, and under
// a locale that is not UTF-8 everything past ASCII); U+FFFD stands for malformed bytes.
uint32_t shownCharacter(char32_t code);
// The cells of text on the terminal: each character shown, one or two cells wide.
int cellsOfText(std::string_view text);

// What a cell shows beyond a character: codes past the last of Unicode.
enum class Symbol : uint32_t {
    None = 0,
    // The right half of the wide character in the cell to its left.
    RightHalf = 0x110000,
    HorizontalLine,
    VerticalLine,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
    ArrowUp,
    ArrowDown,
    ArrowLeft,
    ArrowRight,
    Track,
    Thumb,
};

enum CellStyle : uint8_t { Bold = 1, Underline = 2 };

// One cell: a character (a Unicode code) or a Symbol, its colours as palette indices and a
// style.
struct Cell {
    uint32_t symbol = ' ';
    uint8_t foreground = 0;
    uint8_t background = 0;
    uint8_t style = 0;
    bool operator==(const Cell&) const = default;
};

// A rectangle of cells kept row by row.
class CellGrid {
  public:
    void resize(int columns, int rows, const Cell& fill);
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    CellRect area() const { return {0, 0, columns_, rows_}; }
    Cell& at(int column, int row) { return cells_[static_cast<size_t>(row * columns_ + column)]; }
    const Cell& at(int column, int row) const {
        return cells_[static_cast<size_t>(row * columns_ + column)];
    }

  private:
    int columns_ = 0, rows_ = 0;
    std::vector<Cell> cells_;
};

} // namespace platform::tty
