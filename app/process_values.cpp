/*
 * Defines the process's two shared handles, both null until start-up fills them.
 */
#include "app/process_values.h"

HINSTANCE hInst = nullptr;
HWND hwndMain = nullptr;
