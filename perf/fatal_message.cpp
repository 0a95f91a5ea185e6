#include "perf/fatal_message.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "platform/platform.h"

namespace {

void StandardErrorEnding(const char* text) {
    fprintf(stderr, "Fatal Error: %s\n", text);
    ExitProcess(1);
}

// Set once at start, read by whichever thread meets the fatal condition.
std::atomic<FatalEnding> fatalEnding{StandardErrorEnding};

} // namespace

void SetFatalEnding(FatalEnding ending) {
    fatalEnding = ending;
}

void FatalMessage(const char* format, ...) {
    char text[200];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    fatalEnding.load()(text);
    // A fatal end reports failure: status 1, never the 0 of a normal end.
    ExitProcess(1);
}
