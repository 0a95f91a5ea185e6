// Starting and stopping the display driver. The entry point starts it before the program
// runs and stops it at the end; without the entry point (tests) the first operation that
// needs the display starts it.
#pragma once

namespace platform {

// Starts the driver QUORVAN_DRIVER names; without it tty when standard input and output are
// a terminal, else x11 when DISPLAY is set, else text. A driver that cannot start says why on
// standard error, with the displays that could be asked for instead; false then.
bool startDisplay();
// Gives the display back; safe to call more than once and when nothing was started.
void stopDisplay();
// After stopDisplay, the status the process ends with: the program's, unless the driver's
// output failed (Driver::exitStatus).
int displayExitStatus(int programStatus);
// SIGINT, SIGTERM and SIGHUP close the main window from now on.
void closeMainWindowOnSignals();

} // namespace platform
