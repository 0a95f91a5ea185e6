#include "platform/window/display.h"
#include "platform/window/system.h"

#include <csignal>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

int wakePipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(wakePipe[1], &byte, 1); // async-signal-safe
}

} // namespace

// The handler only writes a byte; a watcher thread turns it into a Close event, which the
// main window's thread handles as WM_CLOSE: the program ends the normal way.
void closeMainWindowOnSignals() {
    static bool installed = false;
    if (installed || pipe2(wakePipe, O_CLOEXEC) != 0) return;
    installed = true;
    std::thread([] {
        char byte;
        while (read(wakePipe[0], &byte, 1) == 1) {
            win::Lock lock(win::systemMutex());
            InputEvent close;
            close.kind = InputEvent::Kind::Close;
            win::sys().input.push_back(close);
            win::wakeAllLocked();
        }
    }).detach();
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

} // namespace platform
