// The main window: its class, set-up, message dispatch and paint.
#pragma once

#include "platform/platform.h"

// The report mode seen by the previous paint; 0 at start.
extern int lastPaintMode;

// Registers the class, creates the window (setting hwndMain), puts the fonts in place, from
// the parameter file the command-line tail names when it has 2 characters or more, and
// shows it. Failures are fatal.
void CreateMainWindow(LPCSTR lpCmdLine);

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
