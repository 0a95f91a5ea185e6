// The dialog in which the user sets the sample interval, typed or chosen on a logarithmic
// scroll bar from 0.1 s to 999 s.
#pragma once

#include "platform/platform.h"

// The template "SET_INTERVAL".
extern const DLGTEMPLATERES IntervalDialog;

// Ends the dialog with 1 after OK stored a valid interval, with 0 on Cancel.
INT_PTR CALLBACK IntervalDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
