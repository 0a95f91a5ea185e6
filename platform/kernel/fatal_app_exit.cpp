#include "platform/kernel/fatal_display.h"
#include "platform/platform.h"

#include <atomic>
#include <cstdio>
#include <unistd.h>

namespace {

std::atomic<platform::kernel::FatalDisplay> fatalDisplay{nullptr};

} // namespace

void platform::kernel::setFatalDisplay(FatalDisplay show) {
    fatalDisplay = show;
}

// Nothing is cleaned up, as on the platform: pending output is flushed, no exit handlers or
// destructors run (other threads may still be using what they would tear down). The text goes
// to standard error and to the display, which is then given back as it was found.
VOID FatalAppExitA(UINT, LPCSTR messageText) {
    const char* text = messageText ? messageText : "";
    fflush(nullptr);
    if (const auto show = fatalDisplay.load()) show(text);
    fprintf(stderr, "Quorvan: %s\n", text);
    fflush(stderr);
    _exit(1);
}
