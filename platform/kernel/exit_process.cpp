/*
 * Ends the process through std::exit, so exit handlers and static destructors run.
 */
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

VOID ExitProcess(UINT exitCode) {
    fflush(nullptr);
    std::exit(static_cast<int>(exitCode));
}
