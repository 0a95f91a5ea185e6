// A program on the tty driver alone, for the end-to-end tests: it draws on surfaces directly
// (a full-screen window and a framed box above it), writes every input event it gets on the
// screen, and ends as the keys ask: Ctrl-C (the driver's Close) ends normally, 'f' shows the
// fatal box and ends with 1, 'e' ends through exit() without stopping the driver, 's'
// crashes, 'b' rings the bell.
#include "platform/drivers/tty/tty.h"

#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>

namespace {

using platform::Color;
using platform::InputEvent;
using platform::Rect;

constexpr Color kWhite = 0xFFFFFF, kBlack = 0, kGrey = 0xC0C0C0;

// Hands input events to the main loop in the order they were posted. The mutex guards the queue,
// so post and next may run on different threads.
class Events final : public platform::EventSink {
  public:
    void post(const InputEvent& event) override {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
        wake_.notify_one();
    }
    InputEvent next() {
        std::unique_lock lock(mutex_);
        // The condition is tested under the lock before sleeping, so an event posted earlier is
        // not missed and a spurious wake-up does not reach front() on an empty queue.
        wake_.wait(lock, [&] { return !events_.empty(); });
        const InputEvent event = events_.front();
        events_.pop_front();
        return event;
    }

  private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<InputEvent> events_;
};

std::string describe(const InputEvent& e) {
    static const char* const kinds[] = {"key", "char",  "move",   "down",
                                        "up",  "wheel", "resize", "close"};
    // The event's kind indexes the table directly, so the names must stay in the order of
    // InputEvent::Kind.
    std::string text = std::string("last ") + kinds[static_cast<int>(e.kind)];
    if (e.kind == InputEvent::Kind::Key || e.kind == InputEvent::Kind::Char)
        text += " " + std::to_string(e.key);
    else
        text += " " + std::to_string(e.x) + "," + std::to_string(e.y);
    if (e.shift) text += " shift";
    if (e.control) text += " control";
    if (e.alt) text += " alt";
    // The closing period marks the end of the text: a test waiting for "last key 9." is not
    // satisfied by "last key 9 shift.".
    return text + ".";
}

// The letter must be given in upper case, because letter keys arrive as virtual keys: pressing f
// gives 70, which is 'F'. Shift, Alt or Control held down makes this false.
bool plainKey(const InputEvent& e, char letter) {
    return e.kind == InputEvent::Kind::Key && e.key == letter && !e.alt && !e.shift && !e.control;
}

struct Demo {
    // Must stay the first member: the initializers below run in declaration order and call it.
    platform::Driver& driver;
    std::unique_ptr<platform::Surface> main = driver.createSurface();
    std::unique_ptr<platform::Surface> box = driver.createSurface();
    std::shared_ptr<platform::Font> body = driver.openFont({"Courier New", -11, 0, 700});
    std::shared_ptr<platform::Font> plain = driver.openFont({});
    std::string last = "last none.";

    void draw() {
        // Read again on each draw, so the redraw that follows a resize event lays everything out
        // for the new size.
        const platform::SystemMetrics m = driver.systemMetrics();
        const Rect screen{0, 0, m.screenWidth, m.screenHeight};
        main->setBounds(screen);
        main->setVisible(true);
        main->fillRect(screen, kWhite, screen);
        const int line = body->metrics().height;
        main->drawText(0, 0, "tty demo", *body, kBlack, kGrey, true, screen);
        main->underline(0, 0, body->textWidth("t"), *body, kBlack, screen);
        for (int i = 1; i <= 5; ++i)
            main->drawText(16, line * (i + 1), "line " + std::to_string(i), *plain, kBlack, kWhite,
                           true, screen);
        main->drawText(16, line * 8, last, *plain, kBlack, kWhite, true, screen);
        main->drawText(16, line * 9,
                       "size " + std::to_string(m.screenWidth) + "x" +
                           std::to_string(m.screenHeight) + ".",
                       *plain, kBlack, kWhite, true, screen);
        // A scroll bar down the right edge: a square arrow of scrollWidth at each end and the
        // track filling the height between them.
        const Rect bar{m.screenWidth - m.scrollWidth, 0, m.screenWidth, m.screenHeight};
        main->drawGlyph({bar.left, 0, bar.right, m.scrollWidth}, platform::Glyph::ArrowUp, kBlack,
                        kGrey, screen);
        main->drawGlyph({bar.left, m.scrollWidth, bar.right, bar.bottom - m.scrollWidth},
                        platform::Glyph::ScrollTrack, kBlack, kGrey, screen);
        main->drawGlyph({bar.left, bar.bottom - m.scrollWidth, bar.right, bar.bottom},
                        platform::Glyph::ArrowDown, kBlack, kGrey, screen);
        // A box above the main window, over some of its lines.
        const Rect place{m.screenWidth / 2 - 160, 48, m.screenWidth / 2 + 160, 48 + 80};
        box->setBounds(place);
        box->setVisible(true);
        // Drawing on the box uses its own coordinates, starting at 0,0 wherever the box stands on
        // the screen.
        const Rect inside{0, 0, place.width(), place.height()};
        box->fillRect(inside, kGrey, inside);
        box->drawFrame(inside, kBlack, inside);
        box->drawText(32, 0, "Box", *plain, kBlack, kGrey, true, inside);
        box->drawText(32, 32, "above", *plain, kBlack, kGrey, true, inside);
        box->raise();
        driver.flush();
    }
};

} // namespace

int main() {
    std::unique_ptr<platform::Driver> driver = platform::createTtyDriver();
    Events events;
    if (!driver->start(events)) {
        std::fputs("tty driver: not available\n", stderr);
        return 2;
    }
    Demo demo{*driver};
    demo.draw();
    for (;;) {
        const InputEvent event = events.next();
        if (event.kind == InputEvent::Kind::Close) break;
        if (plainKey(event, 'F')) {
            driver->showFatal("Demo fatal end: the box stays until a key is pressed.");
            // Stopping comes before the message, so that it is written to the terminal after the
            // driver has given it back.
            driver->stop();
            std::fputs("Demo fatal end\n", stderr);
            return 1;
        }
        // exit() does not destroy main's local variables, so neither stop() nor the driver's
        // destructor is called from here.
        if (plainKey(event, 'E')) std::exit(0);
        if (plainKey(event, 'S')) std::raise(SIGSEGV);
        if (plainKey(event, 'B')) driver->beep();
        // Reached by the bell key too, so b both beeps and shows "last key 66.".
        demo.last = describe(event);
        demo.draw();
    }
    driver->stop();
    return 0;
}
