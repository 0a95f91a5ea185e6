/*
 * Prints the formatted text, at most 999 characters, before the optional KitFatal, so a test sees
 * the message even when the window fails.
 */
#include "tests/kit/log/fake_ack_message.h"

#include "kit/cwin/ack_message.h"
#include "kit/kit_fatal.h"

#include <cstdarg>
#include <cstdio>

bool ackMessageFails = false;

void AckMessage(const char* format, ...) {
    char message[1000];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);
    std::fprintf(stderr, "AckMessage: %s\n", message);
    if (ackMessageFails) KitFatal("CreateWindow() failure");
}
