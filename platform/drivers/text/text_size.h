// The text display's size in character cells, from the COLUMNS and LINES a batch tool reads.
#pragma once

namespace platform::text {

// Every font of the text display is one cell of these pixels.
constexpr int cellWidth = 8, cellHeight = 16;

struct Size {
    int columns = 80, lines = 25;
};

// Each of columns and lines stands for itself: a whole number from 1 is taken, up to the
// most a window's size can say in pixels (65535: 8191 columns, 4095 lines), and a larger one
// is cut to that; an unset, empty, zero, negative or malformed value gives the default.
Size displaySize(const char* columns, const char* lines);

} // namespace platform::text
