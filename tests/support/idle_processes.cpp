/*
 * Forks a number of processes that only sleep, and kills and reaps them when the object goes.
 * whyNot weighs a count against the kernel's and the user's limits and returns the reason as text;
 * the constructor does not consult it and simply stops at the first fork that fails.
 */
#include "tests/support/idle_processes.h"

#include <csignal>
#include <dirent.h>
#include <fstream>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorvan::test {

namespace {

// Room kept free for the rest of the machine while the processes run.
constexpr long kSpare = 2000;

// Gives 0 when the file cannot be opened or holds no number; whyNot then skips that limit.
long numberIn(const char* path) {
    std::ifstream file(path);
    long value = 0;
    return file >> value ? value : 0;
}

// A process appears in /proc as a folder named by its pid, so a leading digit marks one.
long runningProcesses() {
    long count = 0;
    if (DIR* proc = opendir("/proc")) {
        while (const dirent* entry = readdir(proc))
            count += entry->d_name[0] >= '1' && entry->d_name[0] <= '9';
        closedir(proc);
    }
    return count;
}

} // namespace

std::string IdleProcesses::whyNot(int count) {
    const long running = runningProcesses();
    // With a limit of 32768 and 300 running, 30468 more fit and 30469 do not.
    const auto fits = [&](long limit) { return limit - running - kSpare >= count; };
    const std::string wanted = std::to_string(count) + " processes beside the " +
                               std::to_string(running) + " running, with " +
                               std::to_string(kSpare) + " to spare, pass ";
    if (const long pids = numberIn("/proc/sys/kernel/pid_max"); pids > 0 && !fits(pids))
        return wanted + "kernel.pid_max (" + std::to_string(pids) + ")";
    if (const long threads = numberIn("/proc/sys/kernel/threads-max");
        threads > 0 && !fits(threads))
        return wanted + "kernel.threads-max (" + std::to_string(threads) + ")";
    rlimit user{};
    // Root is not held to this limit, and RLIM_INFINITY would turn into -1 as a long.
    if (getrlimit(RLIMIT_NPROC, &user) == 0 && user.rlim_cur != RLIM_INFINITY && getuid() != 0 &&
        !fits(static_cast<long>(user.rlim_cur)))
        return wanted + "this user's limit (ulimit -u " + std::to_string(user.rlim_cur) + ")";
    return {};
}

IdleProcesses::IdleProcesses(int count) {
    const pid_t parent = getpid();
    for (int i = 0; i < count; ++i) {
        const pid_t pid = fork();
        if (pid < 0) break;
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            // A parent that died before the prctl call sends no signal any more; the changed
            // parent pid reveals that case.
            if (getppid() != parent) _exit(0);
            for (;;)
                pause();
        }
        pids_.push_back(pid);
    }
}

IdleProcesses::~IdleProcesses() {
    // All are signalled before the first wait, so they end side by side.
    for (const pid_t pid : pids_)
        kill(pid, SIGKILL);
    for (const pid_t pid : pids_)
        waitpid(pid, nullptr, 0);
}

} // namespace quorvan::test
