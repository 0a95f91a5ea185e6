#include "app/fatal_box.h"

#include <cstdio>

#include "app/process_values.h"
#include "platform/platform.h"

void FatalBox(const char* text) {
    MessageBoxA(hwndMain, text, "Fatal Error", MB_OK);
    // Standard error keeps the text for batch use; written after the box, so that on a
    // terminal display it never lands on the screen behind the box.
    fprintf(stderr, "Quorvan: Fatal Error: %s\n", text);
    // A fatal end reports failure: status 1, never the 0 of a normal end.
    ExitProcess(1);
}
