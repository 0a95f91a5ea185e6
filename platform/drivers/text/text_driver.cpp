// The text display, for batch use: windows are drawn into character cells, and each time the
// program is idle after painting, what of the client area of every painted top-level window
// fits on the display is written to standard output as plain lines, then a line holding a
// form feed: one frame. The paints before anything is shown in a client area (the main
// window's first, before it has a sample to report) are no frame. Where a window's content
// goes on below what the display shows, the frame's last line says how many lines are left
// out. It takes no input, so message boxes and dialogs answer themselves once shown
// (Driver::takesInput).
//
// Its size is COLUMNS x LINES when they are set, as batch tools take it, else 80 x 25. A
// failed write ends the program the normal way: a closed pipe quietly, any other error with
// a message and status 1.
#include "platform/drivers/text/text.h"

#include "platform/drivers/headless/headless.h"
#include "platform/drivers/headless/pixel_surface.h"
#include "platform/drivers/text/cell_surface.h"
#include "platform/drivers/text/frame_limit.h"
#include "platform/drivers/text/text_size.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

using text::cellHeight;
using text::cellWidth;

class TextDriver final : public Driver {
  public:
    const char* name() const override { return "text"; }
    bool start(EventSink& events) override {
        sink_ = &events;
        const text::FrameLimit limit = text::frameLimit(std::getenv("QUORVAN_FRAMES"));
        if (!limit.error.empty()) {
            failure_ = limit.error;
            return false;
        }
        frameLimit_ = limit.frames;
        size_ = text::displaySize(std::getenv("COLUMNS"), std::getenv("LINES"));
        layout_ = text::layoutSize(size_);
        // A reader that goes away shows as EPIPE on the write, not as a signal that would
        // end the process in the middle of whatever it was doing.
        std::signal(SIGPIPE, SIG_IGN);
        return true;
    }
    std::string failure() const override { return failure_; }
    int failureStatus() const override { return 2; }
    void stop() override { writeOut(); }
    bool takesInput() const override { return false; }
    SystemMetrics systemMetrics() const override {
        SystemMetrics m = headless::metrics();
        m.screenWidth = layout_.columns * cellWidth;
        m.screenHeight = layout_.lines * cellHeight;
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
            if (!showing_ && !surface->holdsText(surface->clientArea())) continue;
            showing_ = true;
            for (const std::string& line : frameOf(*surface)) {
                out_ += line;
                out_ += '\n';
            }
            out_ += "\f\n";
            ++frames_;
        }
        writeOut();
        if ((writeError_ || (frameLimit_ > 0 && frames_ >= frameLimit_)) && !closeSent_) {
            closeSent_ = true;
            InputEvent close;
            close.kind = InputEvent::Kind::Close;
            sink_->post(close);
        }
    }
    int exitStatus(int programStatus) const override {
        if (programStatus != 0 || writeError_ == 0) return programStatus;
        if (writeError_ != EPIPE) return 1;
        // Now that everything has ended, the process ends as a batch tool whose reader went
        // away does: by SIGPIPE, so that a pipeline reports it the same way.
        std::fflush(nullptr);
        std::signal(SIGPIPE, SIG_DFL);
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_UNBLOCK, &pipe, nullptr);
        std::raise(SIGPIPE);
        return 1;
    }

  private:
    // The part of a surface's client area that lies on the display, in surface pixels.
    Rect onDisplay(const drivers::CellSurface& surface) const {
        const Rect& client = surface.clientArea();
        const Rect& at = surface.bounds();
        return {client.left, client.top,
                std::min(client.right, size_.columns * cellWidth - at.left),
                std::min(client.bottom, size_.lines * cellHeight - at.top)};
    }

    // The lines of a surface's frame. Where the window's content goes on past what the
    // display shows (below the client area, or below the display), the last line says how
    // many lines are left out, itself included.
    std::vector<std::string> frameOf(const drivers::CellSurface& surface) const {
        const Rect shown = onDisplay(surface);
        std::vector<std::string> lines = surface.lines(shown);
        const int below = std::max(0, surface.contentBottom() - std::max(shown.top, shown.bottom));
        if (below > 0 && !lines.empty())
            lines.back() = "... " + std::to_string((below + cellHeight - 1) / cellHeight + 1) +
                           " lines left out";
        return lines;
    }

    // Writes what is pending; after the first failure nothing more is written.
    void writeOut() {
        if (writeError_) {
            out_.clear();
            return;
        }
        errno = 0;
        if (!out_.empty()) std::fwrite(out_.data(), 1, out_.size(), stdout);
        out_.clear();
        if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return;
        writeError_ = errno ? errno : EIO;
        if (writeError_ != EPIPE)
            std::fprintf(stderr, "Quorvan: cannot write the frames to standard output: %s\n",
                         std::strerror(writeError_));
    }

    EventSink* sink_ = nullptr;
    std::vector<drivers::CellSurface*> surfaces_;
    std::string failure_;
    text::Size size_, layout_;
    bool showing_ = false; // a client area has shown something: from now on paints are frames
    std::string out_;
    int frames_ = 0;
    int frameLimit_ = 0;
    bool closeSent_ = false;
    int writeError_ = 0; // errno of the first failed write, 0 while none failed
};

} // namespace

std::unique_ptr<Driver> createTextDriver() {
    return std::make_unique<TextDriver>();
}

} // namespace platform
