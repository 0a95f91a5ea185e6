// The application's process-wide values the framework uses: the instance handle for classes
// and windows, and the main window a "main" cWin becomes. Declared weak, so that the kit
// also links without the application (its own tests): an absent value is then skipped.
#pragma once

#include "platform/platform.h"

extern HINSTANCE hInst __attribute__((weak));
extern HWND hwndMain __attribute__((weak));

inline HINSTANCE cWinInstance() {
    return &hInst ? hInst : nullptr;
}
