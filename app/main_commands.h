// The main window's menu commands and command keys.
#pragma once

#include "platform/platform.h"

// The report mode seen by the previous Snap; 0 at start.
extern int lastSnapMode;

// The font dialog for the header ('H') or body ('B') font; the body font is fixed pitch.
void ChooseReportFont(HWND window, char which);

// WM_COMMAND.
void MainCommand(HWND window, int id);

// WM_CHAR and WM_KEYDOWN: q quits as File > Quit does, F1 opens the help as Help does;
// false for other keys.
bool MainCommandKey(HWND window, UINT message, WPARAM key);
