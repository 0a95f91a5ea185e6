#include "platform/drivers/tty/tty.h"

#include "platform/drivers/tty/fonts.h"
#include "platform/drivers/tty/session.h"
#include "platform/drivers/tty/surface.h"
#include "platform/drivers/tty/terminal.h"

namespace platform {

namespace {

class TtyDriver final : public Driver {
  public:
    TtyDriver() : scene_(std::make_shared<tty::Scene>()), session_(scene_) {}
    ~TtyDriver() override { session_.stop(); }
    TtyDriver(const TtyDriver&) = delete;
    TtyDriver& operator=(const TtyDriver&) = delete;

    const char* name() const override { return "tty"; }
    bool start(EventSink& sink) override { return session_.start(sink); }
    void stop() override { session_.stop(); }
    std::string failure() const override { return tty::terminalFailure(); }

    // One cell for every part the window system draws: the main window fills the terminal
    // with its menu bar on the top row, a scroll bar in the last column and one on the
    // bottom row; other windows have a one-cell frame with the title in its top line, and
    // a bordered child (a list) a one-cell line round it.
    SystemMetrics systemMetrics() const override {
        SystemMetrics metrics;
        {
            std::lock_guard lock(scene_->mutex);
            metrics.screenWidth = scene_->columns * tty::kCellSize;
            metrics.screenHeight = scene_->rows * tty::kCellSize;
        }
        metrics.borderWidth = tty::kCellSize;
        // A list's line round it in cells of its own, so that its items never cover it.
        metrics.childBorderWidth = tty::kCellSize;
        metrics.captionHeight = 0;
        metrics.menuHeight = tty::kCellSize;
        metrics.scrollWidth = tty::kCellSize;
        metrics.scrollHeight = tty::kCellSize;
        metrics.mainFillsDisplay = true;
        return metrics;
    }

    std::unique_ptr<Surface> createSurface() override {
        return std::make_unique<tty::TtySurface>(scene_);
    }
    std::shared_ptr<Font> openFont(const FontRequest& request) override {
        return std::make_shared<tty::TtyFont>(request);
    }
    std::vector<FaceInfo> faces() const override { return tty::ttyFaces(); }
    void flush() override { session_.flush(); }
    void beep() override { session_.beep(); }
    void showFatal(std::string_view text) override { session_.showFatal(text); }

  private:
    std::shared_ptr<tty::Scene> scene_;
    tty::Session session_;
};

} // namespace

std::unique_ptr<Driver> createTtyDriver() {
    return std::make_unique<TtyDriver>();
}

} // namespace platform
