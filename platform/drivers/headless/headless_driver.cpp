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
    return requestedWidth > 0 ? requestedWidth : std::max(1, cellHeight(requestedHeight) / 2);
}

int beeps() {
    return beepCount;
}

void inject(const InputEvent& event) {
    if (EventSink* s = sink) s->post(event);
}

void pressKey(int virtualKey, bool shift, bool alt) {
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.key = virtualKey;
    e.shift = shift;
    e.alt = alt;
    e.down = true;
    inject(e);
    e.down = false;
    inject(e);
}

void typeText(const std::string& text) {
    for (char c : text) {
        if (c >= 'a' && c <= 'z')
            pressKey(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            pressKey(c, true);
        else if ((c >= '0' && c <= '9') || c == ' ')
            pressKey(c);
        else {
            InputEvent e;
            e.kind = InputEvent::Kind::Char;
            e.key = static_cast<unsigned char>(c);
            inject(e);
        }
    }
}

int pumpMessages() {
    int handled = 0;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam)); // leave it for the caller's loop
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        ++handled;
    }
    return handled;
}

} // namespace headless
} // namespace platform
