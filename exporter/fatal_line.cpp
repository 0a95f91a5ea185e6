#include "exporter/fatal_line.h"

#include <unistd.h>

#include <cstdio>

void FatalLine(const char* text) {
    std::fprintf(stderr, "quorvan-exporter: fatal: %s\n", text);
    std::fflush(stderr);
    // At once: the HTTP server's thread may be in the middle of a reply.
    _exit(1);
}
