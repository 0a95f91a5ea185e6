#include "kit/cwin/ack_message.h"

#include "kit/cwin/cwin.h"
#include "kit/kit_fatal.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

void AckMessage(const char* format, ...) {
    char message[AckMessageBufSize];
    va_list args;
    va_start(args, format);
    int length = vsnprintf(message, sizeof message, format, args);
    va_end(args);
    if (length >= AckMessageBufSize) KitFatal("overflow max message size");
    if (length < 0) message[0] = '\0';

    HDC screen = GetDC(nullptr);
    TEXTMETRICA metrics{};
    GetTextMetricsA(screen, &metrics);
    ReleaseDC(nullptr, screen);
    int w = static_cast<int>(std::strlen(message)) * metrics.tmAveCharWidth;
    if (w < 70) w = 70;
    POINT cursor{};
    GetCursorPos(&cursor);

    // Destroyed in the reverse order at the end of the call: button, text, window.
    cWin window("dialog", "ACK to continue", nullptr, cursor.x + 50, cursor.y + 50, w + 50, 140);
    cWin text("text", message, &window, 10, 10, w + 20, 25);
    cWin button("button", "ACK", &window, 50, 50, 50, 30);
    window.show(1);
    if (!IsDisplayInteractive()) {
        // Nobody can acknowledge on this display: the window is answered as the layer answers
        // its own boxes there, once what it drew has been shown (a PeekMessageA that finds
        // nothing left shows it).
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quitCode = static_cast<int>(msg.wParam);
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        return;
    }
    // Mouse moves, size changes, "pend" and the empty detail of the window's destruction
    // wait again; once the window is gone the next wait returns "cancel".
    char name[12], detail[20];
    do {
        window.waitEvent(name, detail);
    } while (!oneOf(detail, "ACK", "CR", "cancel", nullptr));
}
