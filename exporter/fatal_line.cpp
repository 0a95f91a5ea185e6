// The exporter's end for what the snapshot cannot recover from: one line on standard error
// (the journal, under systemd) and status 1. The exporter has no window to show a box in.
#include <unistd.h>

#include <cstdarg>
#include <cstdio>

#include "app/fatal_message.h"

void FatalMessage(const char* format, ...) {
    char text[200];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::fprintf(stderr, "quorvan-exporter: fatal: %s\n", text);
    std::fflush(stderr);
    // At once: the HTTP server's thread may be in the middle of a reply.
    _exit(1);
}
