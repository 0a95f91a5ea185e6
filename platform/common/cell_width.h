// How many character cells a character takes where text is laid out in cells (the terminal,
// batch frames).
#pragma once

#include <string>

namespace platform::utf8 {

// 2 for a wide character (East Asian wide and full-width forms), as the locale's character
// type tells it, else 1. A character that takes no cell of its own (a combining mark, a
// control) or that the locale does not know still takes 1, since a display shows it as a
// replacement (shownInCell).
int cellsOf(char32_t code);
// Whether the locale can show the character in cells of its own: printable, not combining.
bool shownInCell(char32_t code);

// What a frame of text shows for a character: itself, but U+FFFD for a control character
// (which would act on the reader's terminal) and a blank for NUL.
char32_t shownInFrame(char32_t code);

// A line of cells, one character each; a 0 cell holds the right half of the wide character
// before it. placeInCells puts c in cell column (which must exist), taking the next cell too
// when c is wide and one is there, else shown as U+FFFD; a character it covers goes, and so
// does a wide character whose half it covers.
void placeInCells(std::u32string& cells, size_t column, char32_t c);
// The line as UTF-8, its trailing blanks cut.
std::string lineOfCells(const std::u32string& cells);

} // namespace platform::utf8
