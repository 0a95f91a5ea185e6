/*
 * Runs an Xvfb process for as long as the object lives. The constructor spawns it with one end of
 * a pipe, reads back the display number the server chose, and sets name_ from it; the destructor
 * ends the process and reaps it.
 */
#include "tests/support/xvfb_server.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quorvan::test {

namespace {

constexpr std::chrono::seconds kPatience{30};

} // namespace

bool XvfbServer::available() {
    return std::system("command -v Xvfb >/dev/null 2>&1") == 0;
}

XvfbServer::XvfbServer(int width, int height) {
    int fds[2];
    // Close-on-exec keeps both ends out of the server except the copy made as descriptor 3.
    // Non-blocking reads let the loop below keep to its deadline.
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    // The server writes its display number to descriptor 3 once it takes connections.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const char* argv[] = {"Xvfb",         "-displayfd", "3",   "-screen",  "0",
                          screen.c_str(), "-nolisten",  "tcp", "-noreset", nullptr};
    pid_t pid = -1;
    const int spawned =
        posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With our write end closed, a server that ends early gives end of file instead of a full
    // wait.
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return;
    }
    pid_ = pid;
    std::string number;
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < end) {
        pollfd fd{fds[0], POLLIN, 0};
        if (poll(&fd, 1, 1000) < 0 && errno != EINTR) break;
        char c;
        const ssize_t n = read(fds[0], &c, 1);
        if (n == 1 && c != '\n') {
            number += c;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        break; // a whole line, or the server ended
    }
    close(fds[0]);
    // Reading "99" and a line end gives ":99".
    if (!number.empty()) name_ = ":" + number;
}

XvfbServer::~XvfbServer() {
    // kill() with 0 or -1 would signal many processes, not one.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace quorvan::test
