#include "platform/window/display.h"

#include "platform/drivers/headless/headless.h"
#include "platform/kernel/fatal_display.h"
#include "platform/window/layer.h"
#include "platform/window/system.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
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

const std::vector<DriverEntry>& headlessOnly() {
    static const std::vector<DriverEntry> table = {headlessDriverEntry()};
    return table;
}

std::atomic<const std::vector<DriverEntry>*> drivers{nullptr};

const DriverEntry* findEntry(std::string_view name) {
    for (const auto& entry : driverTable())
        if (name == entry.name) return &entry;
    return nullptr;
}

// The display used without QUORVAN_DRIVER: the terminal when standard input and output are
// one, else the desktop when DISPLAY names one, else frames on standard output.
const DriverEntry* chosenEntry() {
    const DriverEntry* tty = findEntry("tty");
    if (tty && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) return tty;
    const char* x = std::getenv("DISPLAY");
    const DriverEntry* desktop = findEntry("x11");
    if (desktop && x && *x) return desktop;
    return findEntry("text");
}

// A display that cannot start is an error, also when it was chosen for the user: a terminal
// that cannot be used gets no stream of batch frames instead. The message names the
// displays that can be asked for in its place.
void reportFailure(const DriverEntry& entry, const std::string& why) {
    std::string others;
    for (const auto& other : driverTable()) {
        if (&other == &entry || std::strcmp(other.name, "headless") == 0) continue;
        others += others.empty() ? "" : " or ";
        others += std::string("QUORVAN_DRIVER=") + other.name;
    }
    std::fprintf(stderr, "display %s: %s%s%s\n", entry.name, why.c_str(),
                 others.empty() ? "" : "; another display: ", others.c_str());
}

// A fatal end: shows text on the running display and gives the display back.
void showFatal(std::string_view text) {
    Lock lock(systemMutex(), std::try_to_lock);
    // A fatal end may come from inside the layer while it holds the lock; the driver is
    // then used without it, since nothing else will draw again.
    auto& driver = display().driver;
    if (driver) {
        driver->showFatal(text);
        driver->stop();
    }
}

bool startNamed(const DriverEntry& entry) {
    Display& d = display();
    std::unique_ptr<Driver> driver = entry.create();
    DriverCall call;
    if (!driver || !driver->start(d.sink)) {
        reportFailure(entry, driver ? driver->failure() : "not available");
        return false;
    }
    d.metrics = driver->systemMetrics();
    d.systemFont = driver->openFont(FontRequest{});
    d.driver = std::move(driver);
    kernel::setFatalDisplay(showFatal);
    return true;
}

bool startLocked() {
    Display& d = display();
    if (d.driver) return true;
    if (d.tried) return false; // said why once already
    d.tried = true;
    const char* wanted = std::getenv("QUORVAN_DRIVER");
    if (wanted && *wanted) {
        if (const DriverEntry* entry = findEntry(wanted)) return startNamed(*entry);
        std::string known;
        for (const auto& entry : driverTable())
            known += std::string(known.empty() ? "" : ", ") + entry.name;
        std::fprintf(stderr, "display %s: unknown; QUORVAN_DRIVER names one of %s\n", wanted,
                     known.c_str());
        return false;
    }
    const DriverEntry* entry = chosenEntry();
    return entry && startNamed(*entry);
}

} // namespace

Driver& driverLocked() {
    if (!startLocked()) std::_Exit(1); // startLocked said why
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

const std::vector<DriverEntry>& driverTable() {
    const std::vector<DriverEntry>* table = win::drivers;
    return table ? *table : win::headlessOnly();
}

void useDrivers(const std::vector<DriverEntry>& table) {
    win::drivers = &table;
}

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
    // Every top-level window hears of it, as on the platform (wParam the bits per pixel,
    // lParam the new size), so that a window of its own size or place (the help viewer, a
    // dialog) can follow the screen.
    for (Window* top : sys().topLevels)
        postLocked(top, WM_DISPLAYCHANGE, 32, MAKELONG(width, height));
}

} // namespace platform::win
