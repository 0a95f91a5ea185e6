// The main window: its class, set-up, commands, scrolling and paint dispatch.
#pragma once

#include "platform/platform.h"

// The report mode seen by the previous Snap and by the previous paint; 0 at start.
extern int lastSnapMode;
extern int lastPaintMode;

// Registers the class, creates the window (setting hwndMain), puts the fonts in place, from
// the parameter file the command-line tail names when it has 2 characters or more, and
// shows it. Failures are fatal.
void CreateMainWindow(LPCSTR lpCmdLine);

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The font dialog for the header ('H') or body ('B') font; the body font is fixed pitch.
void ChooseReportFont(HWND window, char which);

// WM_COMMAND.
void MainCommand(HWND window, int id);

// WM_CHAR and WM_KEYDOWN: q quits as File > Quit does, F1 opens the help as Help does;
// false for other keys.
bool MainCommandKey(HWND window, UINT message, WPARAM key);

// The change of a scroll offset pos (0 to extent) that a scroll bar request code asks for,
// clamped so that the new offset stays in range; thumb is the thumb position of codes 4
// and 5. 0 for codes that do not scroll.
int ScrollDelta(int code, int thumb, int pos, int extent, int step);

// WM_HSCROLL (bar SB_HORZ) and WM_VSCROLL (SB_VERT).
void MainScroll(HWND window, int bar, WPARAM wParam);

// WM_KEYDOWN: the cursor keys scroll, as the scroll bars would; false for other keys.
bool MainScrollKey(HWND window, WPARAM key);
