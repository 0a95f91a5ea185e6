#include "platform/drivers/tty/terminal.h"
#include "platform/drivers/tty/held_stderr.h"

#include "platform/drivers/tty/mouse_report.h"
#include "platform/drivers/tty/title.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <curses.h>
#include <string>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

namespace platform::tty {

namespace {

SCREEN* screen = nullptr;

// Kept for the crash handler, which may only make async-signal-safe calls: the terminal's
// modes before the session, and the bytes that undo what the session sent.
struct termios shellModes;
char restoreBytes[256];
size_t restoreLength = 0;
volatile sig_atomic_t sessionOpen = 0;
// How this terminal's title is set and given back; found when the session opens.
TitleSequences titles;

volatile sig_atomic_t signalFd = -1;
struct sigaction previousWinch, previousStop, previousContinue;
// Whether Ctrl-Z stops the program: not where the stop signal was ignored when it started.
bool stopAllowed = false;
// What clears the screen on the way out, where the terminal has no alternate screen to leave.
std::string clearOnLeaving;

constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
struct sigaction previousCrash[sizeof kCrashSignals / sizeof kCrashSignals[0]];

// Button presses, releases and motion while a button is held (xterm's 1002 mode), in SGR
// reports (1006), which ncurses' own mouse setting does not ask for where the terminfo entry
// names only the X10 form (tmux, screen). A terminal that does not know SGR reports ignores
// the request and goes on sending X10 ones, which ncurses reads.
constexpr const char* kMouseOn = "\033[?1002h\033[?1006h";
constexpr const char* kMouseOff = "\033[?1006l\033[?1002l\033[?1000l";
constexpr const char kSgrMouseOpening[] = "\033[<";
static_assert(kSgrMouseKey > KEY_MAX);

// Straight to the terminal, past ncurses' buffer; async-signal-safe.
void writeAll(const char* bytes, size_t length) {
    size_t done = 0;
    while (done < length) {
        const ssize_t n = write(STDOUT_FILENO, bytes + done, length - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
}

void writeRestoreBytes() {
    writeAll(restoreBytes, restoreLength);
}

void restoreOnCrash(int signal) {
    if (sessionOpen) {
        sessionOpen = 0;
        writeRestoreBytes();
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &shellModes);
        releaseStandardError();
    }
    // Hand the signal to whoever had it before (the default: end with a core), once this
    // handler returns.
    for (size_t i = 0; i < sizeof kCrashSignals / sizeof kCrashSignals[0]; ++i)
        if (kCrashSignals[i] == signal) sigaction(signal, &previousCrash[i], nullptr);
    raise(signal);
}

void notify(char byte) {
    if (signalFd < 0) return;
    const int saved = errno;
    [[maybe_unused]] const ssize_t n = write(signalFd, &byte, 1);
    errno = saved;
}

void onWinch(int) {
    notify(kResizeByte);
}

void onStop(int) {
    notify(kStopByte);
}

// How many times the program was continued; the handler is its one writer.
std::atomic<unsigned> continues{0};
static_assert(std::atomic<unsigned>::is_always_lock_free, "counted in a signal handler");

void onContinue(int) {
    continues.fetch_add(1, std::memory_order_relaxed);
    notify(kContinueByte);
}

// Waits for the continue after a stop asked for when continues was before: the kernel may
// stop this thread at once or a moment later, by another of the job's threads, and either
// way it goes on only once continued. After a second awake it goes on all the same: the
// kernel does not stop a process group that no parent in the session could continue.
void awaitContinue(unsigned before) {
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        if (continues.load(std::memory_order_relaxed) != before) return;
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        if ((now.tv_sec - start.tv_sec) * 1000000000L + (now.tv_nsec - start.tv_nsec) >=
            1000000000L)
            return;
        const timespec tick{0, 5000000};
        nanosleep(&tick, nullptr);
    }
}

// A string capability of the terminal; null when it has none.
const char* capability(const char* name) {
    const char* value = tigetstr(name);
    return value && value != reinterpret_cast<const char*>(-1) ? value : nullptr;
}

// A capability's bytes as written past ncurses, without the delays ("$<50>") it would wait
// for itself.
void appendCapability(std::string& bytes, const char* name) {
    const char* value = capability(name);
    if (!value) return;
    for (const char* c = value; *c; ++c) {
        if (c[0] == '$' && c[1] == '<')
            if (const char* end = std::strchr(c, '>')) {
                c = end;
                continue;
            }
        bytes += *c;
    }
}

StatusLine statusLine() {
    StatusLine status;
    status.present = tigetflag("hs") > 0;
    if (const char* toStatus = capability("tsl"))
        if (const char* atColumn0 = tiparm(toStatus, 0)) status.toStatus = atColumn0;
    if (const char* fromStatus = capability("fsl")) status.fromStatus = fromStatus;
    if (const char* disable = capability("dsl")) status.disable = disable;
    return status;
}

void keepRestoreBytes() {
    std::string bytes = kMouseOff;
    appendCapability(bytes, "sgr0");
    appendCapability(bytes, "cnorm");
    appendCapability(bytes, "rmkx");
    appendCapability(bytes, "rmcup");
    bytes += clearOnLeaving;
    bytes += titles.restore;
    restoreLength = std::min(bytes.size(), sizeof restoreBytes);
    std::memcpy(restoreBytes, bytes.data(), restoreLength);
}

void installSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = onWinch;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGWINCH, &action, &previousWinch);
    // A stop from outside (kill -TSTP) is taken as Ctrl-Z is; a continue after any stop
    // takes the terminal back, which the shell may have set for itself meanwhile.
    sigaction(SIGTSTP, nullptr, &previousStop);
    stopAllowed = previousStop.sa_handler != SIG_IGN;
    action.sa_handler = onStop;
    if (stopAllowed) sigaction(SIGTSTP, &action, nullptr);
    action.sa_handler = onContinue;
    sigaction(SIGCONT, &action, &previousContinue);
    struct sigaction crash {};
    crash.sa_handler = restoreOnCrash;
    sigemptyset(&crash.sa_mask);
    for (size_t i = 0; i < sizeof kCrashSignals / sizeof kCrashSignals[0]; ++i)
        sigaction(kCrashSignals[i], &crash, &previousCrash[i]);
}

void removeSignalHandlers() {
    sigaction(SIGWINCH, &previousWinch, nullptr);
    sigaction(SIGTSTP, &previousStop, nullptr);
    sigaction(SIGCONT, &previousContinue, nullptr);
    for (size_t i = 0; i < sizeof kCrashSignals / sizeof kCrashSignals[0]; ++i)
        sigaction(kCrashSignals[i], &previousCrash[i], nullptr);
}

// ncurses catches SIGINT and SIGTERM when nobody has: it would then end the session from
// inside the handler, on whatever thread the signal hits. The window system owns them (they
// close the main window), and in raw mode the keyboard sends neither, so they are hidden
// from ncurses while it starts. SIGTSTP has the session's own handler by then.
class HideSignalsFromCurses {
  public:
    HideSignalsFromCurses() {
        for (size_t i = 0; i < kCount; ++i) {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            sigemptyset(&ignore.sa_mask);
            sigaction(kSignals[i], nullptr, &before_[i]);
            if (before_[i].sa_handler == SIG_DFL) sigaction(kSignals[i], &ignore, nullptr);
        }
    }
    ~HideSignalsFromCurses() {
        for (size_t i = 0; i < kCount; ++i)
            if (before_[i].sa_handler == SIG_DFL) sigaction(kSignals[i], &before_[i], nullptr);
    }
    HideSignalsFromCurses(const HideSignalsFromCurses&) = delete;
    HideSignalsFromCurses& operator=(const HideSignalsFromCurses&) = delete;

  private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM};
    static constexpr size_t kCount = sizeof kSignals / sizeof kSignals[0];
    struct sigaction before_[kCount];
};

// A process that ends through exit() without stopping the driver still gets its terminal
// back.
void restoreAtExit() {
    if (sessionOpen) {
        sessionOpen = 0;
        writeRestoreBytes();
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &shellModes);
        releaseStandardError();
    }
}

// Whether ncurses knows the terminal TERM names and it can place the cursor (TERM=dumb
// cannot). Asked before the session opens, since a failed newterm keeps memory of its own.
bool canShowWindows() {
    int error = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return false;
    const char* moveCursor = tigetstr("cup");
    const bool can = moveCursor && moveCursor != reinterpret_cast<const char*>(-1);
    del_curterm(cur_term);
    return can;
}

void setColours() {
    if (!has_colors()) return;
    start_color();
    use_default_colors();
}

void setMouse() {
    mouseinterval(0);
    mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr);
    putp(kMouseOn);
    define_key(kSgrMouseOpening, kSgrMouseKey);
}

// The terminal as the shell had it, for the end or a stop: the mouse off, the cursor shown,
// the alternate screen left (or, where there is none, the screen cleared) and the title
// given back.
void leaveScreen() {
    putp(kMouseOff);
    curs_set(1);
    endwin();
    fflush(stdout);
    writeAll(clearOnLeaving.data(), clearOnLeaving.size());
    writeAll(titles.restore.data(), titles.restore.size());
}

} // namespace

std::string terminalFailure() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        return "standard input and output are not a terminal";
    const char* term = std::getenv("TERM");
    if (!term || !*term) return "TERM is not set";
    int error = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &error) != OK)
        return std::string("TERM=") + term + " is unknown to the terminfo database";
    del_curterm(cur_term);
    if (!canShowWindows()) return std::string("TERM=") + term + " cannot place the cursor";
    return std::string("TERM=") + term + " cannot be opened";
}

void setSignalNotifier(int fd) {
    signalFd = fd;
}

bool openTerminal() {
    if (screen) return true;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
    if (tcgetattr(STDIN_FILENO, &shellModes) != 0) return false;
    if (!canShowWindows()) return false;
    // Our own SIGWINCH handler comes first, so that ncurses installs none of its own.
    installSignalHandlers();
    {
        const HideSignalsFromCurses hidden;
        screen = newterm(nullptr, stdout, stdin);
    }
    if (!screen) {
        removeSignalHandlers();
        return false;
    }
    static bool exitHookSet = false;
    if (!exitHookSet) {
        std::atexit(restoreAtExit);
        exitHookSet = true;
    }
    const char* term = std::getenv("TERM");
    titles = titleSequences(term ? term : "", std::getenv("TMUX") != nullptr, statusLine());
    clearOnLeaving.clear();
    if (!capability("rmcup")) appendCapability(clearOnLeaving, "clear");
    keepRestoreBytes();
    sessionOpen = 1;
    writeAll(titles.save.data(), titles.save.size());
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(25);
    curs_set(0);
    setColours();
    setMouse();
    fflush(stdout);
    holdStandardError();
    return true;
}

void closeTerminal() {
    if (!screen) return;
    mousemask(0, nullptr);
    leaveScreen();
    sessionOpen = 0;
    delscreen(screen);
    screen = nullptr;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &shellModes);
    releaseStandardError();
    removeSignalHandlers();
}

void suspendTerminal() {
    if (!screen || !stopAllowed) return;
    leaveScreen();
    struct sigaction handler;
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, &handler);
    // The whole job stops, as the keyboard's Ctrl-Z stops it; the handler comes back only
    // after the continue, so that the stop is never taken by it instead.
    const unsigned before = continues.load(std::memory_order_relaxed);
    kill(0, SIGTSTP);
    awaitContinue(before);
    sigaction(SIGTSTP, &handler, nullptr);
    // Back in the modes the session set, on the alternate screen, with the mouse.
    writeAll(titles.save.data(), titles.save.size());
    refresh();
    putp(kMouseOn);
    curs_set(0);
    clearok(curscr, TRUE);
}

void resumeTerminal() {
    if (!screen || isendwin()) return;
    reset_prog_mode();
    if (const char* keypadOn = capability("smkx")) putp(keypadOn);
    putp(kMouseOn);
    clearok(curscr, TRUE);
}

void setTerminalTitle(const std::string& title) {
    if (!screen) return;
    const std::string bytes = titleBytes(titles, title);
    writeAll(bytes.data(), bytes.size());
}

TerminalSize terminalSize() {
    if (!screen) return {};
    return {COLS, LINES};
}

TerminalSize resizeTerminal() {
    struct winsize size {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0)
        resize_term(size.ws_row, size.ws_col);
    return terminalSize();
}

} // namespace platform::tty
