/*
 * Lays characters out in a row of cells and turns the row back into UTF-8. Widths come from
 * wcwidth, so they follow the current locale. placeInCells splits up any wide pair it cuts into,
 * so lineOfCells can simply skip zeros.
 */
#include "platform/common/cell_width.h"

#include "platform/common/utf8.h"

#include <cwchar>

namespace platform::utf8 {

int cellsOf(char32_t code) {
    return code >= 0x80 && wcwidth(static_cast<wchar_t>(code)) == 2 ? 2 : 1;
}

bool shownInCell(char32_t code) {
    return wcwidth(static_cast<wchar_t>(code)) > 0;
}

char32_t shownInFrame(char32_t code) {
    // Tested before the control range, which would turn NUL into U+FFFD.
    if (code == 0) return U' ';
    return code < 0x20 || (code >= 0x7F && code < 0xA0) ? kReplacement : code;
}

void placeInCells(std::u32string& cells, size_t column, char32_t c) {
    const bool wide = cellsOf(c) == 2;
    const auto clearAt = [&cells](size_t at) {
        if (cells[at] == 0 && at > 0) cells[at - 1] = U' ';
        if (at + 1 < cells.size() && cells[at + 1] == 0) cells[at + 1] = U' ';
        cells[at] = U' ';
    };
    clearAt(column);
    if (wide && column + 1 >= cells.size()) c = kReplacement;
    cells[column] = c;
    if (wide && column + 1 < cells.size()) {
        // With a wide character in cells 3 and 4, a wide c at 2 must blank 4 too.
        clearAt(column + 1);
        cells[column] = c;
        cells[column + 1] = 0;
    }
}

std::string lineOfCells(const std::u32string& cells) {
    std::string line;
    size_t kept = 0;
    for (const char32_t c : cells) {
        if (c == 0) continue;
        append(line, c);
        if (c != U' ') kept = line.size();
    }
    line.resize(kept);
    return line;
}

} // namespace platform::utf8
