// Process-wide values kept by start-up.
#pragma once

#include "platform/platform.h"

// The instance handle given at entry: the module of the class, the window and the dialogs.
extern HINSTANCE hInst;
// The main window: owner of every message box, target of the sampling thread's Snap. Null
// until the window exists and never changed afterwards; the sampling thread starts after it
// is set, so it reads it without a lock.
extern HWND hwndMain;
