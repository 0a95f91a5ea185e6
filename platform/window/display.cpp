#include "platform/window/display.h"

#include "platform/window/layer.h"
#include "platform/window/system.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace platform::win {
namespace {

// Set while this thread calls the driver with the lock held, so that input the driver
// reports from inside such a call (the text driver's close after its last frame) is taken
// without locking again.
thread_local bool callingDriver = false;

// Input from the driver: kept in one list that each window thread takes its events from.
class InputSink final : public EventSink {
  public:
    void post(const InputEvent& event) override {
        Lock lock(systemMutex(), std::defer_lock);
        if (!callingDriver) lock.lock();
        sys().input.push_back(event);
        wakeAllLocked();
    }
};

struct DriverCall {
    DriverCall() { callingDriver = true; }
    ~DriverCall() { callingDriver = false; }
};

struct Display {
    InputSink sink;
    std::unique_ptr<Driver> driver;
    SystemMetrics metrics;
    std::shared_ptr<Font> systemFont;
    bool tried = false;
};

Display& display() {
    static Display* instance = new Display; // lives to the process end: threads may draw late
    return *instance;
}

bool startNamed(const DriverEntry& entry) {
    Display& d = display();
    std::unique_ptr<Driver> driver = entry.create();
    DriverCall call;
    if (!driver || !driver->start(d.sink)) {
        std::fprintf(stderr, "display driver %s: not available\n", entry.name);
        return false;
    }
    d.metrics = driver->systemMetrics();
    d.systemFont = driver->openFont(FontRequest{});
    d.driver = std::move(driver);
    return true;
}

bool startLocked() {
    Display& d = display();
    if (d.driver) return true;
    d.tried = true;
    const char* wanted = std::getenv("QUORVAN_DRIVER");
    const auto& table = driverTable();
    if (wanted && *wanted) {
        for (const auto& entry : table)
            if (std::strcmp(entry.name, wanted) == 0) return startNamed(entry);
        std::fprintf(stderr, "display driver %s: unknown\n", wanted);
        return false;
    }
    const bool terminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
    for (const auto& entry : table) {
        if (std::strcmp(entry.name, "headless") == 0) continue; // only by name, for tests
        if (std::strcmp(entry.name, "tty") == 0 && !terminal) continue;
        if (startNamed(entry)) return true;
    }
    return false;
}

} // namespace

Driver& driverLocked() {
    if (!startLocked()) {
        std::fputs("no display driver could start\n", stderr);
        std::_Exit(1);
    }
    return *display().driver;
}

void flushDriverLocked() {
    DriverCall call;
    driverLocked().flush();
}

const SystemMetrics& metricsLocked() {
    driverLocked();
    return display().metrics;
}

std::shared_ptr<Font> systemFontLocked() {
    driverLocked();
    return display().systemFont;
}

} // namespace platform::win

namespace platform {

bool startDisplay() {
    win::Lock lock(win::systemMutex());
    return win::startLocked();
}

void stopDisplay() {
    win::Lock lock(win::systemMutex());
    if (win::display().driver) win::display().driver->stop();
}

int displayExitStatus(int programStatus) {
    auto& driver = win::display().driver;
    return driver ? driver->exitStatus(programStatus) : programStatus;
}

void showFatalOnDisplay(std::string_view text) {
    win::Lock lock(win::systemMutex(), std::try_to_lock);
    // A fatal end may come from inside the layer while it holds the lock; the driver is
    // then used without it, since nothing else will draw again.
    auto& driver = win::display().driver;
    if (driver) {
        driver->showFatal(text);
        driver->stop();
    }
}

Driver& layer::driver() {
    win::Lock lock(win::systemMutex());
    return win::driverLocked();
}

} // namespace platform

namespace platform::win {

void resizeDisplayLocked(Lock& lock, int width, int height) {
    SystemMetrics& m = display().metrics;
    m.screenWidth = width;
    m.screenHeight = height;
    std::vector<HWND> filling;
    for (Window* top : sys().topLevels)
        if (fillsDisplayLocked(*top)) filling.push_back(top->handle);
    for (HWND handle : filling)
        if (Window* w = findLocked(handle)) moveLocked(lock, w, {0, 0, width, height}, true);
}

} // namespace platform::win
