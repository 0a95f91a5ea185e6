// How a started program tells its starter that it is idle (WaitForInputIdle).
#pragma once

namespace platform {

// The environment variable through which CreateProcessA names the pipe a started program
// reports on.
constexpr char idlePipeVariable[] = "QUORVAN_IDLE_FD";

// Called by the layer wherever the program waits for input (a mailslot read; the window
// system's message wait should call it too): tells the starter once, later calls do nothing.
// A program not started through CreateProcessA has nobody to tell.
void reportInputIdle();

} // namespace platform
