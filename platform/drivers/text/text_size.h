// The text display's size in character cells, from the COLUMNS and LINES a batch tool reads.
#pragma once

namespace platform::text {

// Every font of the text display is one cell of these pixels: low cells, so that a window's
// size, which its procedure gets in 16 bits (WM_SIZE), can hold a frame of 8191 lines.
constexpr int cellWidth = 8, cellHeight = 8;

struct Size {
    int columns = 80, lines = 25;
};

// Each of columns and lines stands for itself: a whole number from 1 is taken, up to the
// most a window's size can say in pixels (65535: 8191 columns, 8191 lines), and a larger one
// is cut to that; an unset, empty, zero, negative or malformed value gives the default.
Size displaySize(const char* columns, const char* lines);

// The screen the window system lays windows out on: the display, but at least 20 x 8 cells,
// so that the main window keeps a client area beside its menu bar and scroll bars on the
// smallest display; a frame then shows what of each window fits on the display itself.
Size layoutSize(const Size& display);

} // namespace platform::text
