#include "platform/platform.h"

#include <cstdio>
#include <unistd.h>

// Nothing is cleaned up, as on the platform: pending output is flushed, no exit handlers or
// destructors run (other threads may still be using what they would tear down).
VOID FatalAppExitA(UINT, LPCSTR messageText) {
    fflush(nullptr);
    fprintf(stderr, "Quorvan: %s\n", messageText ? messageText : "");
    fflush(stderr);
    _exit(1);
}
