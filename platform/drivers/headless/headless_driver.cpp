/*
 * Implements a display with no device behind it: start records the event sink, inject posts to it,
 * and surfaces and fonts are plain memory objects. The sink and the beep count belong to the file,
 * not to a driver object, so a later start replaces the sink for everyone and beeps add up across
 * drivers.
 */
#include "platform/drivers/headless/headless.h"

#include "platform/drivers/headless/pixel_surface.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace platform {

namespace {

std::atomic<EventSink*> sink{nullptr};
std::atomic<int> beepCount{0};

class HeadlessDriver final : public Driver {
  public:
    const char* name() const override { return "headless"; }
    bool start(EventSink& events) override {
        sink = &events;
        return true;
    }
    void stop() override {}
    SystemMetrics systemMetrics() const override { return headless::metrics(); }
    std::unique_ptr<Surface> createSurface() override {
        return std::make_unique<drivers::PixelSurface>();
    }
    std::shared_ptr<Font> openFont(const FontRequest& request) override {
        // The last argument only sets the pitch the font reports: any face but the two named
        // counts as fixed, while the cells are equally wide either way.
        return std::make_shared<drivers::CellFont>(
            headless::cellWidth(request.height, request.width),
            headless::cellHeight(request.height), request.weight,
            request.face != "Arial" && request.face != "Times New Roman");
    }
    std::vector<FaceInfo> faces() const override {
        const std::vector<int> sizes{8, 10, 12, 14, 16, 18, 20, 24};
        return {{"Arial", false, sizes},
                {"Courier New", true, sizes},
                {"System", true, sizes},
                {"Times New Roman", false, sizes}};
    }
    void beep() override { ++beepCount; }
};

} // namespace

std::unique_ptr<Driver> createHeadlessDriver() {
    return std::make_unique<HeadlessDriver>();
}

DriverEntry headlessDriverEntry() {
    return {"headless", "in memory, for tests", createHeadlessDriver};
}

namespace headless {

SystemMetrics metrics() {
    SystemMetrics m;
    m.screenWidth = 640;
    m.screenHeight = 480;
    m.borderWidth = 1;
    m.captionHeight = 16;
    m.menuHeight = 16;
    m.scrollWidth = 16;
    m.scrollHeight = 16;
    m.mainFillsDisplay = false;
    return m;
}

int cellHeight(int requestedHeight) {
    return requestedHeight == 0 ? 16 : std::abs(requestedHeight);
}

int cellWidth(int requestedHeight, int requestedWidth) {
    // A width of zero or less means half the height: height -13 gives a 13 pixel cell, so width 6.
    // Height 1 would give 0, which max raises to 1.
    return requestedWidth > 0 ? requestedWidth : std::max(1, cellHeight(requestedHeight) / 2);
}

int beeps() {
    return beepCount;
}

void inject(const InputEvent& event) {
    // The sink is loaded once, so the pointer tested is the pointer used; before any start the
    // event is dropped.
    if (EventSink* s = sink) s->post(event);
}

} // namespace headless
} // namespace platform
