#include "app/fatal_message.h"

#include <cstdarg>
#include <cstdio>

#include "platform/platform.h"

// FIXME: show the text in a "Fatal Error" message box owned by the main window.
void FatalMessage(const char* format, ...) {
    char text[200];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    fprintf(stderr, "Quorvan: Fatal Error: %s\n", text);
    // A fatal end reports failure: status 1, never the 0 of a normal end.
    ExitProcess(1);
}
