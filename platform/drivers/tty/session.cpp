/*
 * Runs the terminal on one thread of its own. start launches that thread and waits until the
 * terminal is open or has failed; from then on the loop in run does the drawing, reads keys and
 * mouse, and handles resizing and suspension. flush, beep and showFatal only set a flag under
 * mutex_ and wake the loop, which sleeps on the wake pipe and standard input together. Input goes
 * out as events through the Poster. stop ends the loop and joins the thread, so the session can be
 * started again.
 */
#include "platform/drivers/tty/session.h"

#include "platform/drivers/tty/composer.h"
#include "platform/drivers/tty/fatal_box.h"
#include "platform/drivers/tty/input.h"
#include "platform/drivers/tty/mouse_report.h"
#include "platform/drivers/tty/terminal.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <curses.h>
#include <poll.h>
#include <unistd.h>

namespace platform::tty {

namespace {

// Ctrl-Z, which raw mode delivers as a key instead of SIGTSTP.
constexpr int kSuspendKey = 26;

// The running session, stopped at exit when the program ends through exit() without
// stopping the display: the terminal is closed by its own thread, after its last output.
std::atomic<Session*> liveSession{nullptr};

void stopAtExit() {
    // The exchange empties the slot before stopping, so the session is taken from it only once.
    if (Session* session = liveSession.exchange(nullptr)) session->stop();
}

InputEvent mouseEvent(InputEvent::Kind kind, int button, mmask_t state) {
    InputEvent event;
    event.kind = kind;
    event.button = button;
    event.shift = (state & BUTTON_SHIFT) != 0;
    event.control = (state & BUTTON_CTRL) != 0;
    event.alt = (state & BUTTON_ALT) != 0;
    return event;
}

} // namespace

Session::Session(std::shared_ptr<Scene> scene) : scene_(std::move(scene)) {}

Session::~Session() {
    stop();
}

bool Session::start(EventSink& sink) {
    // A second call while the thread exists changes nothing; its sink is not used.
    if (thread_.joinable()) return true;
    if (!wakePipe_.open()) return false;
    poster_ = std::make_unique<drivers::Poster>(sink);
    stopping_ = false;
    std::promise<bool> opened;
    std::future<bool> result = opened.get_future();
    // run has to settle the promise on success and on failure alike, or the wait below would never
    // end.
    thread_ = std::thread([this, &opened] { run(opened); });
    driverThread_ = thread_.get_id();
    if (result.get()) {
        static std::once_flag registered;
        // The handler is registered once for the process, however often sessions start; it finds
        // the current one through liveSession.
        std::call_once(registered, [] { std::atexit(stopAtExit); });
        liveSession = this;
        running_ = true;
        return true;
    }
    thread_.join();
    poster_.reset();
    return false;
}

void Session::stop() {
    // A copy, because a failed compare_exchange overwrites the expected value. The slot is cleared
    // only if it still holds this session.
    Session* self = this;
    liveSession.compare_exchange_strong(self, nullptr);
    // The driver thread cannot join itself, and of several callers only the one that turns
    // running_ off goes on to the join.
    if (std::this_thread::get_id() == driverThread_ || !running_.exchange(false)) return;
    {
        // Set under the mutex, so that showFatal cannot miss the notification between testing
        // stopping_ and falling asleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // A fatal box still waiting for its key is given up.
        answered_.notify_all();
    }
    wake();
    thread_.join();
    // Only after the join, since the loop may post events until it ends.
    poster_->stop();
}

void Session::wake() {
    wakePipe_.wake();
}

void Session::flush() {
    if (!running_) return;
    {
        std::lock_guard lock(mutex_);
        // A flag, not a queue: several calls before the loop looks are answered by one show.
        flushWanted_ = true;
    }
    wake();
}

void Session::beep() {
    if (!running_) return;
    {
        std::lock_guard lock(mutex_);
        beepWanted_ = true;
    }
    wake();
}

void Session::showFatal(std::string_view text) {
    // On the driver thread this would wait for a key that only the same thread can read.
    if (!running_ || std::this_thread::get_id() == driverThread_) return;
    std::unique_lock lock(mutex_);
    fatalText_ = text;
    fatalWanted_ = true;
    fatalShown_ = false;
    wake();
    // Waiting releases mutex_, which the loop needs both to take the request and to report it
    // answered. The call returns after the key or when the session stops.
    answered_.wait(lock, [&] { return fatalShown_ || stopping_; });
}

void Session::run(std::promise<bool>& opened) {
    setSignalNotifier(wakePipe_.writeEnd());
    if (!openTerminal()) {
        setSignalNotifier(-1);
        opened.set_value(false);
        return;
    }
    const TerminalSize size = terminalSize();
    {
        // Done before the promise is set, so that whoever called start finds the terminal's real
        // size in the scene and not the default 80 by 24.
        std::lock_guard lock(scene_->mutex);
        scene_->columns = size.columns;
        scene_->rows = size.rows;
        scene_->changed = true;
    }
    opened.set_value(true);
    Composer composer;
    for (;;) {
        pollfd fds[2] = {{wakePipe_.readEnd(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        // Once the input has hung up, poll would report it at once every time and the loop would
        // spin, so only the pipe is watched from then on.
        const nfds_t count = inputClosed_ ? 1 : 2;
        if (poll(fds, count, -1) < 0 && errno != EINTR) break;
        const std::string signalled = (fds[0].revents & POLLIN) ? wakePipe_.drain() : "";
        const bool resized = signalled.find(kResizeByte) != std::string::npos;
        if (resized) {
            takeResize();
            composer.forget();
        }
        if (count == 2 && (fds[1].revents & POLLIN))
            readInput();
        else if (count == 2 && (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL))) {
            // The terminal went away: nothing more will be typed, the program should end.
            inputClosed_ = true;
            poster_->post(InputEvent{.kind = InputEvent::Kind::Close});
        }
        // After a stop the terminal is taken back and everything drawn again, title and all.
        bool retaken = false;
        if (suspendWanted_ || signalled.find(kStopByte) != std::string::npos) {
            suspendWanted_ = false;
            suspendTerminal();
            retaken = true;
        } else if (signalled.find(kContinueByte) != std::string::npos) {
            resumeTerminal();
            retaken = true;
        }
        if (retaken) {
            composer.forget();
            std::lock_guard lock(scene_->mutex);
            scene_->titleChanged = true;
        }
        bool show = resized || retaken, ring = false, fatal = false;
        std::string fatalText;
        {
            // The requests are copied and cleared in one step and carried out after the lock is
            // gone, so that flush and beep in other threads do not wait for terminal output. One
            // that comes in meanwhile sets its flag anew and wakes the next round.
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            show = show || flushWanted_;
            ring = beepWanted_;
            fatal = fatalWanted_;
            fatalText = fatalText_;
            flushWanted_ = beepWanted_ = fatalWanted_ = false;
        }
        if (show) {
            composer.show(*scene_);
            showTitle();
        }
        if (ring) ::beep();
        if (fatal) {
            // What stands behind the box is shown first, so that the box is seen in its place.
            composer.show(*scene_);
            drawFatalBox(fatalText);
            // Called without mutex_, which stop needs to set stopping_ and so end this wait.
            waitForKey();
            std::lock_guard lock(mutex_);
            fatalShown_ = true;
            answered_.notify_all();
        }
    }
    closeTerminal();
    setSignalNotifier(-1);
}

void Session::showTitle() {
    std::string title;
    {
        std::lock_guard lock(scene_->mutex);
        // The title is copied under the scene's lock and written after it, so that window threads
        // are not held up by the terminal.
        if (!scene_->titleChanged) return;
        scene_->titleChanged = false;
        title = scene_->title;
    }
    setTerminalTitle(title);
}

void Session::takeResize() {
    const TerminalSize size = resizeTerminal();
    {
        std::lock_guard lock(scene_->mutex);
        scene_->columns = size.columns;
        scene_->rows = size.rows;
        scene_->changed = true;
    }
    clear();
    InputEvent event;
    event.kind = InputEvent::Kind::Resize;
    // The event carries the size in pixels: 80 columns go out as 80 * kCellSize.
    event.x = size.columns * kCellSize;
    event.y = size.rows * kCellSize;
    poster_->post(event);
}

void Session::readInput() {
    for (;;) {
        int code = getch();
        // Reading goes on until ncurses has nothing left, because keys it has already buffered
        // would not make poll report standard input again. This needs a getch that returns ERR
        // instead of blocking.
        if (code == ERR) return;
        if (code == KEY_RESIZE) {
            takeResize();
            continue;
        }
        if (code == KEY_MOUSE) {
            readMouse();
            continue;
        }
        if (code == kSgrMouseKey) {
            readSgrMouse();
            continue;
        }
        if (code == kSuspendKey) {
            // Only noted here; run suspends the terminal once the pending input is read.
            suspendWanted_ = true;
            continue;
        }
        bool alt = false;
        // Escape and a key at once: the terminal's way of sending Alt+key.
        if (code == 27) {
            const int next = getch();
            // Escape followed by 'x' is one event, x with alt. Escape followed by another Escape
            // or by a keypad code such as KEY_UP stays a key of its own, and the second code is
            // put back for the next turn.
            if (next != ERR && next != 27 && next < KEY_MIN) {
                alt = true;
                code = next;
            } else if (next != ERR) {
                ungetch(next);
            }
        }
        if (const auto event = keyEvent(code, alt)) poster_->post(*event);
    }
}

void Session::readMouse() {
    MEVENT mouse;
    if (getmouse(&mouse) != OK) return;
    int x, y;
    scene_->pixelOfCell(mouse.x, mouse.y, x, y);
    const mmask_t state = mouse.bstate;
    const auto send = [&](InputEvent event) {
        event.x = x;
        event.y = y;
        poster_->post(event);
    };
    // ncurses numbers the buttons left, middle, right; the layer left, right, middle.
    constexpr mmask_t pressed[3] = {BUTTON1_PRESSED, BUTTON3_PRESSED, BUTTON2_PRESSED};
    constexpr mmask_t released[3] = {BUTTON1_RELEASED, BUTTON3_RELEASED, BUTTON2_RELEASED};
    constexpr mmask_t clicked[3] = {BUTTON1_CLICKED, BUTTON3_CLICKED, BUTTON2_CLICKED};
    // ncurses can report a quick press and release as one click, which has to go out as both
    // events, down before up. BUTTON3_CLICKED gives MouseDown and then MouseUp for button 1, the
    // right one.
    for (int button = 0; button < 3; ++button) {
        if (state & (pressed[button] | clicked[button]))
            send(mouseEvent(InputEvent::Kind::MouseDown, button, state));
        if (state & (released[button] | clicked[button]))
            send(mouseEvent(InputEvent::Kind::MouseUp, button, state));
    }
    if (state & (BUTTON4_PRESSED | BUTTON5_PRESSED)) {
        // The wheel's y is its direction: button 4 is the wheel turned away from the user.
        InputEvent wheel = mouseEvent(InputEvent::Kind::Wheel, 0, state);
        wheel.x = x;
        wheel.y = (state & BUTTON4_PRESSED) ? 1 : -1;
        // Posted directly, because send would replace the direction in y with the pixel row.
        poster_->post(wheel);
    }
    if (state & REPORT_MOUSE_POSITION) send(mouseEvent(InputEvent::Kind::MouseMove, 0, state));
}

void Session::readSgrMouse() {
    // The rest of the report is normally read already; a report cut between two reads is
    // waited for a little. Bytes that never make a report are dropped.
    std::string report;
    // The bound of 32 bytes ends a sequence that never closes, and the whole report gets at most
    // two waits of 50 ms, so the loop is not held for long.
    for (int waits = 0; report.size() < 32;) {
        const int code = getch();
        if (code == ERR) {
            pollfd input{STDIN_FILENO, POLLIN, 0};
            if (++waits > 2 || poll(&input, 1, 50) <= 0) return;
            continue;
        }
        // A keypad code cannot be part of a report, so what was gathered is given up.
        if (code >= KEY_MIN) return;
        report += static_cast<char>(code);
        if (code == 'M' || code == 'm') break;
    }
    // "0;10;5M", for example, is the left button pressed at column 9, row 4, counted from 0.
    std::optional<SgrMouse> mouse = parseSgrMouse(report);
    if (!mouse) return;
    int x, y;
    scene_->pixelOfCell(mouse->column, mouse->row, x, y);
    mouse->event.x = x;
    if (mouse->event.kind != InputEvent::Kind::Wheel) mouse->event.y = y;
    poster_->post(mouse->event);
}

void Session::waitForKey() {
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            // Tested on every turn: stop sets the flag and wakes the pipe, which brings the poll
            // below back here.
            if (stopping_) return;
        }
        pollfd fds[2] = {{wakePipe_.readEnd(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (poll(fds, inputClosed_ ? 1 : 2, -1) < 0 && errno != EINTR) return;
        // Left in the pipe, the bytes would make the next poll return at once.
        if (fds[0].revents & POLLIN) wakePipe_.drain();
        // With the terminal gone no key can come, so the box counts as answered.
        if (inputClosed_ || (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL))) return;
        if (!(fds[1].revents & POLLIN)) continue;
        // The key that ends the wait is used up here and does not reach the windows; a KEY_RESIZE
        // is not taken for one.
        for (int code; (code = getch()) != ERR;)
            if (code != KEY_RESIZE) return;
    }
}

} // namespace platform::tty
