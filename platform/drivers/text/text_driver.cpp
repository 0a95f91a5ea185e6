// The text display, for batch use: windows are drawn into character cells, and each
// time the program is idle after painting, the client area of every painted top-level window
// is written to standard output as plain lines, then a line holding a form feed. It takes no
// input, so message boxes and dialogs answer themselves once shown (Driver::takesInput).
//
// Its size is COLUMNS x LINES when they are set, as batch tools take it, else 80 x 25.
#include "platform/drivers/text/text.h"

#include "platform/drivers/headless/headless.h"
#include "platform/drivers/headless/pixel_surface.h"
#include "platform/drivers/text/cell_surface.h"
#include "platform/drivers/text/text_size.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

using text::cellHeight;
using text::cellWidth;

class TextDriver final : public Driver {
  public:
    const char* name() const override { return "text"; }
    bool start(EventSink& events) override {
        sink_ = &events;
        if (const char* frames = std::getenv("QUORVAN_FRAMES")) frameLimit_ = std::atoi(frames);
        size_ = text::displaySize(std::getenv("COLUMNS"), std::getenv("LINES"));
        return true;
    }
    void stop() override { std::fflush(stdout); }
    bool takesInput() const override { return false; }
    SystemMetrics systemMetrics() const override {
        SystemMetrics m = headless::metrics();
        m.screenWidth = size_.columns * cellWidth;
        m.screenHeight = size_.lines * cellHeight;
        m.captionHeight = cellHeight;
        m.menuHeight = cellHeight;
        m.scrollWidth = cellWidth;
        m.scrollHeight = cellHeight;
        m.mainFillsDisplay = true;
        return m;
    }
    std::unique_ptr<Surface> createSurface() override {
        auto surface = std::make_unique<drivers::CellSurface>(
            cellWidth, cellHeight, [this](drivers::CellSurface* gone) {
                surfaces_.erase(std::remove(surfaces_.begin(), surfaces_.end(), gone),
                                surfaces_.end());
            });
        surfaces_.push_back(surface.get());
        return surface;
    }
    std::shared_ptr<Font> openFont(const FontRequest& request) override {
        return std::make_shared<drivers::CellFont>(cellWidth, cellHeight, request.weight,
                                                   request.face != "Arial" &&
                                                       request.face != "Times New Roman");
    }
    std::vector<FaceInfo> faces() const override { return createHeadlessDriver()->faces(); }
    void flush() override {
        for (drivers::CellSurface* surface : surfaces_) {
            if (!surface->takeDrawn() || !surface->visible()) continue;
            for (const std::string& line : surface->lines(surface->clientArea()))
                std::printf("%s\n", line.c_str());
            std::printf("\f\n");
            ++frames_;
        }
        std::fflush(stdout);
        if (frameLimit_ > 0 && frames_ >= frameLimit_ && !closeSent_) {
            closeSent_ = true;
            InputEvent close;
            close.kind = InputEvent::Kind::Close;
            sink_->post(close);
        }
    }

  private:
    EventSink* sink_ = nullptr;
    std::vector<drivers::CellSurface*> surfaces_;
    text::Size size_;
    int frames_ = 0;
    int frameLimit_ = 0;
    bool closeSent_ = false;
};

} // namespace

std::unique_ptr<Driver> createTextDriver() {
    return std::make_unique<TextDriver>();
}

} // namespace platform
