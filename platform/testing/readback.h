// Reading back what windows drew on the headless display, for tests: text, colours, marks
// and the outlines the controls draw, at the coordinates the window system gives.
#pragma once

#include "platform/platform.h"

#include <string>

namespace platform::headless {

// Client coordinates of the window: the characters whose cells start at (x, y) and follow
// one another; empty when no character starts there.
std::string textAt(HWND window, int x, int y);
// The same in the window's own coordinates (0,0 at its top-left: caption, menu bar).
std::string windowTextAt(HWND window, int x, int y);
COLORREF colorAt(HWND window, int x, int y);
// Whether the character whose cell starts at (x, y) of the client area is underlined (an
// access letter).
bool underlinedAt(HWND window, int x, int y);
// Where text first appears in the client area (top to bottom, then left to right), in client
// coordinates; {-1, -1} when it does not.
POINT find(HWND window, const std::string& text);
// The caret in client coordinates; empty when hidden.
RECT caret(HWND window);
// How many one-pixel rings of one colour border the client area from its edge in: 1 for a
// push button's frame, 2 for the heavy border of the one Enter presses.
int borderDepth(HWND window);
// The focus mark in the client area: a one-pixel outline of one colour around pixels of
// another that is not one of the rings bordering the area; its rectangle in client
// coordinates, empty when there is none.
RECT focusMark(HWND window);

} // namespace platform::headless
