// The dialog in which the user picks the parameter file: a filter, a file name, a directory
// path and a list of what the filter admits there.
#pragma once

#include "platform/platform.h"

// The template "GET_FILE".
extern const DLGTEMPLATERES FileDialog;

// Runs the dialog with the caption title; mode is the open mode the chosen file must
// open in ("r" or "w"). name (fileNameMax + 1 characters) is the starting name and, when the
// result is 1, the full name chosen; it is unchanged when the result is 0 (cancelled).
int SelectFile(const char* title, const char* mode, char* name);

INT_PTR CALLBACK FileDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
