/*
 * Alternates rounds of message handling with 2 ms sleeps until a condition or deadline ends them.
 */
#include "tests/app/pump.h"

#include "platform/platform.h"
#include "platform/testing/user_input.h"

bool PumpUntil(const std::function<bool()>& done, int deadlineMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        platform::headless::pumpMessages();
        if (done()) return true;
        // Unsigned subtraction keeps the elapsed time right when the tick count wraps.
        if (static_cast<int>(GetTickCount() - start) > deadlineMs) return false;
        Sleep(2);
    }
}

void PumpFor(int milliseconds) {
    PumpUntil([] { return false; }, milliseconds);
}
