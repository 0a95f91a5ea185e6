/*
 * Keeps a number of paused child processes alive for as long as an object exists, to make the
 * machine's process list longer. The constructor first makes room, in the kernel's pid range and
 * then in the user's process limit, and forks afterwards. A failure stops it with the reason in
 * why_, but children already started stay in pids_ for the destructor to end.
 */
#include "bench/support/idlers.h"

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace {

constexpr char pidMaxPath[] = "/proc/sys/kernel/pid_max";

long ReadNumber(const char* path) {
    long value = 0;
    std::ifstream(path) >> value;
    return value;
}

bool WriteNumber(const char* path, long value) {
    std::ofstream out(path);
    out << value;
    // The number may sit in the stream's buffer until here, so a write the kernel refuses shows in
    // good() only after closing.
    out.close();
    return out.good();
}

} // namespace

int ListedProcesses() {
    int count = 0;
    if (DIR* dir = opendir("/proc")) {
        while (const dirent* entry = readdir(dir))
            count += entry->d_name[0] >= '1' && entry->d_name[0] <= '9';
        closedir(dir);
    }
    return count;
}

Idlers::Idlers(int count) {
    if (count <= 0) return;
    // Room for the idlers and for everything else this shared machine starts meanwhile.
    const long needed = ListedProcesses() + count + 32768;
    // With 300 processes listed and 5,000 asked for, 38,068 are needed, so a limit of 32,768 is
    // raised.
    const long pidMax = ReadNumber(pidMaxPath);
    if (pidMax < needed) {
        if (!WriteNumber(pidMaxPath, needed)) {
            why_ = "kernel.pid_max is " + std::to_string(pidMax) + ", too few for " +
                   std::to_string(count) + " more processes, and only root may raise it";
            return;
        }
        oldPidMax_ = pidMax;
    }
    rlimit processes{};
    if (getrlimit(RLIMIT_NPROC, &processes) == 0 && processes.rlim_cur < processes.rlim_max) {
        processes.rlim_cur = processes.rlim_max;
        setrlimit(RLIMIT_NPROC, &processes);
    }
    pids_.reserve(count);
    for (int i = 0; i < count; ++i) {
        const pid_t pid = fork();
        // The child must never leave this loop, or it would go on forking and run the parent's
        // code; pause returns after a handled signal.
        if (pid == 0)
            for (;;)
                pause();
        if (pid < 0) {
            why_ = "fork failed after " + std::to_string(i) + " processes: " + std::strerror(errno);
            return;
        }
        pids_.push_back(pid);
    }
}

Idlers::~Idlers() {
    for (pid_t pid : pids_)
        kill(pid, SIGKILL);
    // Reaped after all are signalled, and before the old pid range is restored.
    for (pid_t pid : pids_)
        waitpid(pid, nullptr, 0);
    if (oldPidMax_) WriteNumber(pidMaxPath, oldPidMax_);
}
