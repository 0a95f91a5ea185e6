// The main window's scrolling: by its scroll bars and by the cursor keys.
#pragma once

#include "platform/platform.h"

// The change of a scroll offset pos (0 to extent) that a scroll bar request code asks for,
// clamped so that the new offset stays in range; thumb is the thumb position of codes 4
// and 5. 0 for codes that do not scroll.
int ScrollDelta(int code, int thumb, int pos, int extent, int step);

// WM_HSCROLL (bar SB_HORZ) and WM_VSCROLL (SB_VERT).
void MainScroll(HWND window, int bar, WPARAM wParam);

// WM_KEYDOWN: the cursor keys scroll, as the scroll bars would; false for other keys.
bool MainScrollKey(HWND window, WPARAM key);
