// A user's actions on the headless display, for tests: keys, typing and clicks as the driver
// reports them, and the message pump that lets the windows answer.
#pragma once

#include "platform/platform.h"

#include <string>

namespace platform::headless {

void pressKey(int virtualKey, bool shift = false, bool alt = false);
void typeText(const std::string& text); // letters, digits and blanks as keys, others as chars
// A left click at a point of the window's client area, or of the window itself.
void click(HWND window, int x, int y);
void clickWindow(HWND window, int x, int y);
// Handles the calling thread's messages until none is left; returns how many it handled.
int pumpMessages();

} // namespace platform::headless
