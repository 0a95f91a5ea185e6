// The headless display: fixed screen, fonts of character cells computed from the request,
// surfaces in memory. Tests read back what windows drew and inject the user's input here.
#pragma once

#include "platform/driver.h"
#include "platform/platform.h"

#include <string>
#include <vector>

namespace platform {

std::unique_ptr<Driver> createHeadlessDriver();

namespace headless {

// Screen and non-client sizes of the headless display.
SystemMetrics metrics();
// The cell a font request gets: height from lfHeight (either sign; 0 gives 16), width from
// lfWidth or half the height.
int cellHeight(int requestedHeight);
int cellWidth(int requestedHeight, int requestedWidth);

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
int beeps();

// Input as a driver reports it.
void inject(const InputEvent& event);
void pressKey(int virtualKey, bool shift = false, bool alt = false);
void typeText(const std::string& text); // letters, digits and blanks as keys, others as chars
// A left click at a point of the window's client area, or of the window itself.
void click(HWND window, int x, int y);
void clickWindow(HWND window, int x, int y);
// Handles the calling thread's messages until none is left; returns how many it handled.
int pumpMessages();

} // namespace headless
} // namespace platform
