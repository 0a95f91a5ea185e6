#include "tests/support/tmux_session.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace quorvan::test {

namespace {

constexpr std::chrono::milliseconds kPollEvery{50};

// Runs a program (no shell) and returns what it wrote on standard output.
std::string run(const std::vector<std::string>& arguments, int* status) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        if (status) *status = -1;
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t n; spawned == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int waitStatus = 0;
    if (spawned == 0) waitpid(pid, &waitStatus, 0);
    if (status) *status = spawned == 0 && WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
    return output;
}

} // namespace

bool TmuxSession::available() {
    int status = -1;
    run({"tmux", "-V"}, &status);
    return status == 0;
}

std::vector<std::string> TmuxSession::rows(const std::string& screen) {
    std::vector<std::string> rows;
    std::istringstream lines(screen);
    for (std::string line; std::getline(lines, line);)
        rows.push_back(line);
    return rows;
}

std::string TmuxSession::quote(const std::string& word) {
    std::string quoted = "'";
    for (const char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::string TmuxSession::withTerminalVerdict(const std::string& command) {
    return "before=$(stty -g); " + command +
           "; status=$?; after=$(stty -g); "
           "if [ \"$before\" = \"$after\" ]; then echo \"stty same, status $status\"; "
           "else echo \"stty changed, status $status\"; fi; "
           // The pane stays until the session ends, so that its last lines stay readable.
           "exec sleep 600";
}

TmuxSession::TmuxSession(const std::string& shellCommand, int columns, int rows) {
    // The socket and the configuration in a folder made for this session: a name no other
    // session can hold, even a server left running by a test that was killed, and nothing
    // left behind in tmux's shared folder once the session ends.
    char path[] = "/tmp/qv-tmux-XXXXXX";
    if (!mkdtemp(path)) return;
    folder_ = path;
    socket_ = folder_ + "/socket";
    configPath_ = folder_ + "/tmux.conf";
    const int fd = open(configPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const std::string config = "set -g status off\n"
                               "set -g remain-on-exit on\n"
                               "set -g default-size " +
                               std::to_string(columns) + "x" + std::to_string(rows) + "\n";
    const bool written =
        write(fd, config.data(), config.size()) == static_cast<ssize_t>(config.size());
    close(fd);
    if (!written) return;
    int status = -1;
    // The command runs in the C locale, whatever the test's own, unless it names another
    // (LANG=C.UTF-8 ...): what the terminal shows depends on it.
    tmux({"new-session", "-d", "-s", "main", "-x", std::to_string(columns), "-y",
          std::to_string(rows), "env", "-u", "LC_ALL", "-u", "LC_CTYPE", "LANG=C", "/bin/sh", "-c",
          shellCommand},
         &status);
    started_ = status == 0;
}

TmuxSession::~TmuxSession() {
    if (started_) tmux({"kill-server"});
    if (folder_.empty()) return;
    // tmux leaves its socket when the server ends.
    unlink(socket_.c_str());
    unlink(configPath_.c_str());
    rmdir(folder_.c_str());
}

std::string TmuxSession::tmux(std::vector<std::string> arguments, int* status) {
    arguments.insert(arguments.begin(), {"tmux", "-S", socket_, "-f", configPath_});
    return run(arguments, status);
}

void TmuxSession::sendKeys(const std::vector<std::string>& keys) {
    std::vector<std::string> arguments{"send-keys", "-t", "main"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    tmux(arguments);
}

void TmuxSession::type(const std::string& text) {
    tmux({"send-keys", "-t", "main", "-l", text});
}

void TmuxSession::resize(int columns, int rows) {
    tmux(
        {"resize-window", "-t", "main", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

std::string TmuxSession::paneFormat(const std::string& format) {
    std::string value = tmux({"display-message", "-p", "-t", "main", format});
    if (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
}

std::string TmuxSession::capture(bool withHistory) {
    std::vector<std::string> arguments{"capture-pane", "-p", "-t", "main"};
    if (withHistory) arguments.insert(arguments.end(), {"-S", "-"});
    const std::string screen = tmux(arguments);
    std::string cut;
    std::istringstream lines(screen);
    for (std::string line; std::getline(lines, line);) {
        line.erase(line.find_last_not_of(' ') + 1);
        cut += line + "\n";
    }
    return cut;
}

std::string TmuxSession::captureStyled() {
    return tmux({"capture-pane", "-p", "-e", "-t", "main"});
}

bool TmuxSession::waitUntil(const std::function<bool(const std::string&)>& holds,
                            Deadline deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        lastScreen_ = capture();
        if (holds(lastScreen_)) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(kPollEvery);
    }
}

bool TmuxSession::waitFor(const std::string& text, Deadline deadline) {
    return waitUntil(
        [&](const std::string& screen) { return screen.find(text) != std::string::npos; },
        deadline);
}

namespace {

// A status as a shell gives it: the exit code, or 128 + the signal that ended the program.
int shellStatus(int waitStatus) {
    return WIFSIGNALED(waitStatus) ? 128 + WTERMSIG(waitStatus) : WEXITSTATUS(waitStatus);
}

// The exit status of a process that has ended but was not yet reaped (the 52nd field of its
// stat file, in waitpid's form); none while it runs or once it is gone.
std::optional<int> zombieStatus(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t name = stat.rfind(')');
    if (name == std::string::npos) return std::nullopt;
    std::istringstream fields(stat.substr(name + 2));
    std::vector<std::string> values;
    for (std::string value; fields >> value;)
        values.push_back(value);
    // Fields from the third on: the state is field 3, the exit code field 52.
    if (values.size() < 50 || values[0] != "Z") return std::nullopt;
    return shellStatus(std::stoi(values[49]));
}

} // namespace

std::optional<int> TmuxSession::waitForExit(Deadline deadline) {
    std::optional<int> status;
    waitUntil(
        [&](const std::string&) {
            std::istringstream state(
                paneFormat("#{pane_dead}|#{pane_pid}|#{pane_dead_status}|#{pane_dead_signal}|"));
            std::string dead, pid, code, signal;
            // '|' between the fields: tmux would take a ';' ending its argument for its own
            // command separator.
            std::getline(state, dead, '|');
            std::getline(state, pid, '|');
            std::getline(state, code, '|');
            std::getline(state, signal, '|');
            if (dead != "1") return false;
            if (!signal.empty() && signal != "0")
                status = 128 + std::atoi(signal.c_str());
            else if (!code.empty())
                status = std::atoi(code.c_str());
            else
                // The terminal closed but tmux has not collected the status (it does not
                // always): the ended process still holds it.
                status = zombieStatus(std::atoi(pid.c_str()));
            return status.has_value();
        },
        deadline);
    return status;
}

} // namespace quorvan::test
