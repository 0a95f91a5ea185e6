/*
 * Starts a program with posix_spawn, giving it its own environment, folder and standard streams,
 * and collects its exit status. A failed spawn leaves pid_ at -1, and status_ is filled once
 * waitForExit has reaped the child. Both waitForExit and the destructor test these two first, so a
 * reaped pid, which the system may reuse, is not waited for or signalled again.
 */
#include "tests/support/child_process.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace quorvan::test {

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::string>& env, const std::string& folder,
                           const std::string& errorFile) {
    // Each of env replaces the variable of its name; a name alone removes it.
    const auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    // Owns the strings that vars will point into, so it must be complete before the pointers are
    // taken: growing it later could move them.
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string inherited = *e;
        if (std::none_of(env.begin(), env.end(),
                         [&](const std::string& v) { return nameOf(v) == nameOf(inherited); }))
            environment.push_back(inherited);
    }
    for (const auto& v : env)
        if (v.find('=') != std::string::npos) environment.push_back(v);
    std::vector<char*> args, vars;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& v : environment)
        vars.push_back(const_cast<char*>(v.c_str()));
    vars.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the order they were added, so a relative errorFile is created inside
    // folder.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // A terminal would make the program choose the terminal display.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (!errorFile.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    // args[0] is taken as a path; PATH is not searched.
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), vars.data()) == 0) pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
    if (pid_ <= 0 || status_) return;
    // SIGKILL cannot be caught or ignored, so the wait below needs no deadline; it keeps the child
    // from staying a zombie.
    kill(pid_, SIGKILL);
    int status;
    waitpid(pid_, &status, 0);
}

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds deadline) {
    if (status_ || pid_ <= 0) return status_;
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        int status;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // A child ended by SIGKILL (9) gives 137.
            status_ = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
            return status_;
        }
        // Tested after the poll, so even a deadline of zero looks once.
        if (std::chrono::steady_clock::now() >= end) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace quorvan::test
