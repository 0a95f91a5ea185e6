// While the terminal shows the windows, a line the program writes to standard error (the
// cause of a file error, say) would land among them and garble the screen until that part
// is redrawn. When standard error is the terminal itself, it is held in an unnamed file for
// the session and written out once the terminal is given back.
#pragma once

namespace platform::tty {

void holdStandardError();
// Puts standard error back and writes out what it held; async-signal-safe.
void releaseStandardError();

} // namespace platform::tty
