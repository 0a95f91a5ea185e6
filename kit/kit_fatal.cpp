#include "kit/kit_fatal.h"

#include "kit/log_client.h"

#include "platform/platform.h"

#include <cstdarg>
#include <cstdio>

void KitFatal(const char* format, ...) {
    char message[KitFatalBufSize];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts the text to the buffer and always ends it with a NUL.
    if (vsnprintf(message, sizeof message, format, args) < 0) message[0] = '\0';
    va_end(args);
    LogSend(0, 0, message);
    FatalAppExitA(0, message);
}
