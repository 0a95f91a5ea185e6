/*
 * Makes child processes with known CPU time and written bytes, holds them asleep and ends them.
 * Start runs a body in the child, waits for one byte on a pipe and then, through Eventually and
 * State, for the child to sleep. WriteGigabyte and Burn charge their work to whichever process
 * calls them, so they belong inside that body. A pid from Start stays alive until End kills and
 * reaps it.
 */
#include "tests/platform/registry/test_processes.h"

#include <linux/sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

const ProcessRead* Find(const std::vector<ProcessRead>& processes, pid_t pid) {
    for (const ProcessRead& process : processes)
        if (process.values.pid == pid) return &process;
    return nullptr;
}

void WriteGigabyte() {
    static const std::string chunk(1 << 20, 'q');
    std::FILE* null = std::fopen("/dev/null", "w");
    for (int i = 0; i < 1024; ++i)
        if (write(fileno(null), chunk.data(), chunk.size()) < 0) _exit(2);
    std::fclose(null);
}

bool Eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

char State(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    // The name in parentheses may itself hold spaces and ')', so the search runs from the end: in
    // "7 (a) b) S 1" the last ')' is followed by a space and then the S.
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : 0;
}

void Burn(std::chrono::milliseconds time) {
    const auto used = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    };
    // Volatile, so that the additions cannot be optimised away.
    volatile uint64_t sink = 0;
    while (used() < time)
        for (int i = 0; i < 100000; ++i)
            sink = sink + static_cast<uint64_t>(i);
}

pid_t Start(const std::function<void()>& body, pid_t at) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    pid_t pid;
    if (at) {
        clone_args args{};
        args.exit_signal = SIGCHLD;
        const uint64_t tid = static_cast<uint64_t>(at);
        args.set_tid = reinterpret_cast<uint64_t>(&tid);
        args.set_tid_size = 1;
        pid = static_cast<pid_t>(syscall(SYS_clone3, &args, sizeof args));
    } else {
        pid = fork();
    }
    if (pid == 0) {
        body();
        if (write(ready[1], "r", 1) != 1) _exit(2);
        for (;;)
            pause();
    }
    // The parent's write end must go before the read: if the child exits inside body, the read
    // then sees end of file and Start gives -1 instead of blocking.
    close(ready[1]);
    char c;
    if (pid > 0 && read(ready[0], &c, 1) != 1) pid = -1;
    close(ready[0]);
    // Paused, so that its figures hold still.
    if (pid > 0 && !Eventually([&] { return State(pid) == 'S'; })) pid = -1;
    return pid;
}

void End(pid_t pid) {
    kill(pid, SIGKILL);
    // Reaps the child, so that no zombie keeps the pid in the process table.
    waitpid(pid, nullptr, 0);
}
