// Identifiers shared by the example's window code and its resource script.
#pragma once

#define IDM_CHOOSE 201
#define IDM_MESSAGE 202
#define IDM_ADDLINE 203
#define IDM_FONT 204
#define IDM_HELP 205
#define IDM_EXIT 206

#define IDC_NAME 101
#define IDC_FRUITS 102
#define IDC_CLEAR 103
