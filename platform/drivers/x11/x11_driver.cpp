#include "platform/drivers/x11/x11.h"

#include "platform/drivers/x11/events.h"
#include "platform/drivers/x11/fatal_window.h"
#include "platform/drivers/x11/fonts.h"
#include "platform/drivers/x11/surface.h"

namespace platform {

namespace {

class X11Driver final : public Driver {
  public:
    ~X11Driver() override { events_.stop(); }

    const char* name() const override { return "x11"; }

    bool start(EventSink& sink) override {
        if (connection_) return true;
        auto connection = std::make_shared<x11::Connection>();
        if (!connection->display()) {
            failure_ = connection->failure();
            return false;
        }
        systemFont_ = x11::XftFace::open(connection, FontRequest{});
        if (!systemFont_) {
            failure_ = "fontconfig finds no font to draw with";
            return false;
        }
        if (!events_.start(connection, sink)) {
            failure_ = "cannot make the event thread's pipe";
            return false;
        }
        connection_ = std::move(connection);
        return true;
    }

    std::string failure() const override { return failure_; }

    // The windows stay until the program ends; only input stops.
    void stop() override { events_.stop(); }

    // The window manager frames each window and draws its title and close box, so the layer
    // draws no border or caption of its own; menus and scroll bars are sized by the font
    // they are drawn in.
    SystemMetrics systemMetrics() const override {
        SystemMetrics m;
        {
            const x11::Connection::Hold hold(*connection_);
            m.screenWidth = DisplayWidth(connection_->display(), connection_->screen());
            m.screenHeight = DisplayHeight(connection_->display(), connection_->screen());
        }
        m.borderWidth = 0;
        m.childBorderWidth = 1;
        m.captionHeight = 0;
        m.menuHeight = systemFont_->metrics().height + 6;
        m.scrollWidth = 16;
        m.scrollHeight = 16;
        m.mainFillsDisplay = false;
        m.desktopFrames = true;
        return m;
    }

    std::unique_ptr<Surface> createSurface() override {
        return std::make_unique<x11::X11Surface>(connection_);
    }

    // A face fontconfig cannot open at all gives the display's own font, never none.
    std::shared_ptr<Font> openFont(const FontRequest& request) override {
        std::shared_ptr<Font> font = x11::XftFace::open(connection_, request);
        return font ? font : systemFont_;
    }

    std::vector<FaceInfo> faces() const override { return x11::listFaces(*connection_); }

    std::string faceOf(const FontRequest& request) const override {
        return x11::familyOf(*connection_, request);
    }

    void flush() override {
        const x11::Connection::Hold hold(*connection_);
        showAllLocked();
    }

    void beep() override {
        const x11::Connection::Hold hold(*connection_);
        XBell(connection_->display(), 0);
        XFlush(connection_->display());
    }

    // What the program drew last stays behind the fatal window; the lock is not waited for,
    // since the end may come from a thread that holds it.
    void showFatal(std::string_view text) override {
        if (connection_) {
            std::unique_lock lock(connection_->mutex, std::try_to_lock);
            if (lock) showAllLocked();
        }
        x11::showFatalWindow(text);
    }

  private:
    void showAllLocked() {
        for (auto& [window, surface] : connection_->surfaces)
            surface->showLocked();
        XFlush(connection_->display());
    }

    std::shared_ptr<x11::Connection> connection_;
    std::shared_ptr<x11::XftFace> systemFont_;
    mutable x11::EventLoop events_;
    std::string failure_;
};

} // namespace

std::unique_ptr<Driver> createX11Driver() {
    return std::make_unique<X11Driver>();
}

} // namespace platform
