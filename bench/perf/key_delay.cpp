// How long a key waits while the window's thread takes a sample: Quorvan on the terminal
// display (in a tmux terminal of its own) sampling every 0.1 s with many processes, given
// Alt+F at random moments of its sampling cycle; each delay runs from the key's sending to the
// screen that shows the File menu open (a key whose own work does not grow with the processes,
// as End's does). The menu is closed again between keys, untimed.
//
//   perf_key_delay [--source=proc|bpf] [ADDED [PRESSES]]     (default: 30000 idle processes,
//                                                              40 presses)
//
// Prints each delay, then the median, the 90th percentile and the longest. The screen is read
// back through tmux, which adds a few milliseconds to each.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/idlers.h"
#include "tests/support/tmux_session.h"

using quorvan::test::TmuxSession;
using Clock = std::chrono::steady_clock;

namespace {

// Whether the report is on the screen, its time line on the second row.
bool ReportShown(const std::string& screen) {
    const size_t second = screen.find('\n');
    return second != std::string::npos &&
           screen.find("secs.", second) < screen.find('\n', second + 1);
}

bool MenuOpen(const std::string& screen) {
    return screen.find("Time Interval") != std::string::npos;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> numbers;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--source=", 9) == 0)
            setenv("QUORVAN_SOURCE", argv[i] + 9, 1);
        else
            numbers.push_back(std::atoi(argv[i]));
    }
    const int added = numbers.size() > 0 ? numbers[0] : 30000;
    const int presses = numbers.size() > 1 ? numbers[1] : 40;
    const char* source = std::getenv("QUORVAN_SOURCE");
    std::printf("process source: %s\n", source && *source ? source : "the layer's choice");
    if (!TmuxSession::available()) {
        std::printf("skipped: tmux cannot be run here\n");
        return 0;
    }
    Idlers idlers(added);
    if (!idlers.ok()) {
        std::printf("skipped: %s\n", idlers.why().c_str());
        return 0;
    }
    char parameters[] = "/tmp/quorvan-keys-XXXXXX";
    const int fd = mkstemp(parameters);
    const char text[] = "-13 700 Arial\n-11 700 Courier_New\n7 16 7 13\n0.1\n";
    if (fd < 0 || write(fd, text, sizeof text - 1) != sizeof text - 1) return 2;
    close(fd);

    TmuxSession session("QUORVAN_DRIVER=tty exec " + TmuxSession::quote(QV_PROGRAM) + " " +
                        TmuxSession::quote(parameters));
    const auto patience = std::chrono::milliseconds(120000);
    if (!session.started() || !session.waitUntil(ReportShown, patience)) {
        std::printf("failed: the report did not show\n%s\n", session.lastScreen().c_str());
        return 1;
    }
    std::mt19937 random(19);
    std::uniform_int_distribution<int> pause(0, 300);
    std::vector<double> delays;
    for (int i = 0; i < presses; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
        const auto sent = Clock::now();
        session.sendKeys({"M-f"});
        while (!MenuOpen(session.capture()))
            if (Clock::now() - sent > patience) {
                std::printf("failed: a key was not shown in time\n%s\n", session.capture().c_str());
                return 1;
            }
        delays.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        session.sendKeys({"Escape"});
        if (!session.waitUntil([](const std::string& screen) { return !MenuOpen(screen); },
                               patience)) {
            std::printf("failed: the menu did not close\n");
            return 1;
        }
    }
    session.sendKeys({"q"});
    session.waitForExit();
    unlink(parameters);
    std::printf("each key, in order (ms):");
    for (double delay : delays)
        std::printf(" %.0f", delay);
    std::printf("\n");
    std::sort(delays.begin(), delays.end());
    std::printf("%d processes added, %d keys: median %.1f ms, 90th percentile %.1f ms, "
                "longest %.1f ms\n",
                added, presses, delays[delays.size() / 2], delays[delays.size() * 9 / 10],
                delays.back());
    return 0;
}
