/*
 * Runs a program as a child with its output on a pipe and works out its CPU time per sample.
 * Frames are counted by the form feed and newline that end each one; the child's CPU clock is read
 * after the warm-up frames and again after the measured ones. Peak memory comes from /proc while
 * the child is still there, before it is ended and reaped. A failed spawn or output that ends
 * early leaves both results at -1.
 */
#include "bench/perf/whole_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

extern char** environ;

namespace {

// Frames shown before the count starts: the first samples fill the program's tables.
constexpr int warmFrames = 3;

// A parameter file with the default fonts and sizes and an interval of 0.1 s.
const std::string& ParameterFile() {
    static const std::string path = [] {
        char name[] = "/tmp/quorvan-bench-XXXXXX";
        const int fd = mkstemp(name);
        const char text[] = "-13 700 Arial\n-11 700 Courier_New\n7 16 7 13\n0.1\n";
        if (fd < 0 || write(fd, text, sizeof text - 1) != sizeof text - 1) std::exit(2);
        close(fd);
        return std::string(name);
    }();
    return path;
}

// Reads the program's output until it has shown frames in all; false when it ends first.
bool ReadFrames(int out, int frames, int& shown, std::string& tail) {
    char buffer[1 << 16];
    while (shown < frames) {
        const ssize_t got = read(out, buffer, sizeof buffer);
        if (got <= 0) return false;
        tail.append(buffer, static_cast<size_t>(got));
        // Erasing up to each marker keeps the text after it, so a marker split between two reads
        // is found once its second half arrives. One read may bring several frames: shown can pass
        // the target, and the next call counts on from there.
        for (size_t at = tail.find("\f\n"); at != std::string::npos; at = tail.find("\f\n"))
            ++shown, tail.erase(0, at + 2);
    }
    return true;
}

// VmHWM of a process, in kB; -1 when it cannot be read.
long PeakKb(pid_t pid) {
    char path[64], text[4096];
    std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0) return -1;
    text[got] = '\0';
    const char* line = std::strstr(text, "VmHWM:");
    return line ? std::atol(line + 6) : -1;
}

double CpuSeconds(clockid_t clock) {
    timespec t{};
    return clock_gettime(clock, &t) == 0 ? t.tv_sec + t.tv_nsec / 1e9 : -1;
}

} // namespace

WholeProgramRun RunWholeProgram(const char* program, int samples) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    setenv("QUORVAN_DRIVER", "text", 1);
    // One frame more than is waited for, so the child still has one to show when its clock and
    // status are read: 20 samples ask for 24 frames and count 23.
    setenv("QUORVAN_FRAMES", std::to_string(warmFrames + samples + 1).c_str(), 1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    char* argv[] = {const_cast<char*>(program), const_cast<char*>(ParameterFile().c_str()),
                    nullptr};
    pid_t pid = -1;
    const int error = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must go, or read would never report the end of output
    // when the child dies early.
    close(pipeFds[1]);
    WholeProgramRun run;
    clockid_t clock;
    if (!error && clock_getcpuclockid(pid, &clock) == 0) {
        int shown = 0;
        std::string tail;
        if (ReadFrames(pipeFds[0], warmFrames, shown, tail)) {
            const double start = CpuSeconds(clock);
            if (ReadFrames(pipeFds[0], warmFrames + samples, shown, tail)) {
                // 0.05 s of CPU over 20 samples gives 2.5 ms.
                run.msPerSample = (CpuSeconds(clock) - start) / samples * 1000;
                run.peakKb = PeakKb(pid);
            }
        }
    }
    close(pipeFds[0]);
    if (!error) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    return run;
}
