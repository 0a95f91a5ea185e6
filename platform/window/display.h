// Starting and stopping the display driver. The entry point starts it before the program
// runs and stops it at the end; without the entry point (tests) the first operation that
// needs the display starts it.
#pragma once

#include <string_view>

namespace platform {

// Starts the driver QUORVAN_DRIVER names; without it tries, in the driver table's order, tty
// when standard input and output are terminals, then text. A driver that cannot start says so
// on standard error and the next is tried. False when none started.
bool startDisplay();
// Gives the display back; safe to call more than once and when nothing was started.
void stopDisplay();
// After stopDisplay, the status the process ends with: the program's, unless the driver's
// output failed (Driver::exitStatus).
int displayExitStatus(int programStatus);
// A fatal end: shows text on the running display (if any) and gives the display back.
void showFatalOnDisplay(std::string_view text);
// SIGINT, SIGTERM and SIGHUP close the main window from now on.
void closeMainWindowOnSignals();

} // namespace platform
