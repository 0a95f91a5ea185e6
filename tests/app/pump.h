// Runs the test thread's messages until a condition holds, as a window thread would.
#pragma once

#include <functional>

// Handles messages (sent ones too) until done() is true or the deadline passes; true when
// done() came true.
bool PumpUntil(const std::function<bool()>& done, int deadlineMs = 15000);

// Handles messages for a while; for checking that something does not happen.
void PumpFor(int milliseconds);
