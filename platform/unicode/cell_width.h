// How many character cells a character takes where text is laid out in cells (the terminal,
// batch frames).
#pragma once

namespace platform::utf8 {

// 2 for a wide character (East Asian wide and full-width forms), as the locale's character
// type tells it, else 1. A character that takes no cell of its own (a combining mark, a
// control) or that the locale does not know still takes 1, since a display shows it as a
// replacement (shownInCell).
int cellsOf(char32_t code);
// Whether the locale can show the character in cells of its own: printable, not combining.
bool shownInCell(char32_t code);

} // namespace platform::utf8
