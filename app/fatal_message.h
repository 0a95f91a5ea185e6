// The application's fatal error routine: shows the formatted text and ends the process.
#pragma once

[[noreturn]] void FatalMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
