// The kit's last-resort error path.
#pragma once

// Size of the buffer a fatal message is formatted into, its NUL included.
constexpr int KitFatalBufSize = 204;

// Formats the message by printf rules (cut to KitFatalBufSize - 1 characters) and ends the
// application with the system's fatal-exit box showing it. Never returns.
[[noreturn]] void KitFatal(const char* format, ...) __attribute__((format(printf, 1, 2)));
