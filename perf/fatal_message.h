// The fatal error routine of the performance data, the reports and the application: formats
// the text and hands it to the program's fatal ending. Each program sets its ending at start
// (the application a "Fatal Error" box); without one the text goes to standard error and the
// process ends with status 1.
#pragma once

// Shows or records the text and ends the process; it does not return.
using FatalEnding = void (*)(const char* text);

void SetFatalEnding(FatalEnding ending);

[[noreturn]] void FatalMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
