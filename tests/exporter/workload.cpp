// Processes of known behaviour for the exporter's tests, each under a command name given on
// its command line, running until it is killed:
//   workload burn NAME FRACTION   uses FRACTION of one CPU
//   workload writes NAME RATE     makes RATE write calls a second
//   workload sleep HEX            sleeps, named by the bytes written in hexadecimal
//   workload spawn NAME WORKERS SECONDS [MS]
//                                 WORKERS processes, each starting one process after another
//                                 that burns MS (40) ms of CPU under NAME and ends, for SECONDS;
//                                 then prints the CPU seconds those processes used, as their
//                                 parents were told when they reaped them, and ends
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Name(const std::string& name) {
    prctl(PR_SET_NAME, name.c_str(), 0, 0, 0);
}

long long Nanoseconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

void SleepUntil(long long when) {
    timespec at{static_cast<time_t>(when / 1000000000), static_cast<long>(when % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) != 0) {
    }
}

void BurnFor(long long nanoseconds) {
    const long long until = Nanoseconds(CLOCK_THREAD_CPUTIME_ID) + nanoseconds;
    while (Nanoseconds(CLOCK_THREAD_CPUTIME_ID) < until) {
    }
}

// Periods of 100 ms, each with its share of CPU time burnt and the rest slept.
[[noreturn]] void Burn(double fraction) {
    constexpr long long period = 100000000;
    const long long share = static_cast<long long>(fraction * period);
    for (long long next = Nanoseconds(CLOCK_MONOTONIC);; next += period) {
        BurnFor(share);
        SleepUntil(next + period);
    }
}

double Seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6;
}

// fork, waiting for a moment where the machine is out of processes for one.
pid_t Fork() {
    for (;;) {
        const pid_t child = fork();
        if (child >= 0 || errno != EAGAIN) return child;
        usleep(1000);
    }
}

// One worker: short processes one after another until the end, then the CPU seconds they
// used, written to out.
[[noreturn]] void Spawner(const std::string& name, long long end, long long burn, int out) {
    double used = 0;
    while (Nanoseconds(CLOCK_MONOTONIC) < end) {
        const pid_t child = Fork();
        if (child == 0) {
            Name(name);
            BurnFor(burn);
            _exit(0);
        }
        rusage usage{};
        if (child < 0 || wait4(child, nullptr, 0, &usage) != child) _exit(1);
        used += Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    }
    const int written = dprintf(out, "%.6f\n", used);
    _exit(written > 0 ? 0 : 1);
}

int Spawn(const std::string& name, int workers, double seconds, double milliseconds) {
    const long long end = Nanoseconds(CLOCK_MONOTONIC) + static_cast<long long>(seconds * 1e9);
    int results[2];
    if (pipe(results) != 0) return 1;
    for (int i = 0; i < workers; ++i)
        if (Fork() == 0) Spawner(name, end, static_cast<long long>(milliseconds * 1e6), results[1]);
    close(results[1]);
    int failed = 0;
    for (int i = 0; i < workers; ++i) {
        int status = 0;
        if (wait(&status) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = 1;
    }
    double used = 0;
    if (std::FILE* in = fdopen(results[0], "r")) {
        for (double one; std::fscanf(in, "%lf", &one) == 1;)
            used += one;
        std::fclose(in);
    }
    std::printf("%.6f\n", used);
    return failed;
}

[[noreturn]] void Writes(double rate) {
    const int fd = open("/dev/null", O_WRONLY);
    const long long step = static_cast<long long>(1e9 / rate);
    for (long long next = Nanoseconds(CLOCK_MONOTONIC);; next += step) {
        if (write(fd, "x", 1) != 1) std::exit(1);
        SleepUntil(next + step);
    }
}

std::string FromHex(const char* hex) {
    std::string bytes;
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2)
        bytes += static_cast<char>(std::strtol(std::string(hex + i, 2).c_str(), nullptr, 16));
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "burn" && argc == 4) {
        Name(argv[2]);
        Burn(std::atof(argv[3]));
    }
    if (mode == "writes" && argc == 4) {
        Name(argv[2]);
        Writes(std::atof(argv[3]));
    }
    if (mode == "sleep" && argc == 3) {
        Name(FromHex(argv[2]));
        for (;;)
            pause();
    }
    if (mode == "spawn" && (argc == 5 || argc == 6))
        return Spawn(argv[2], std::atoi(argv[3]), std::atof(argv[4]),
                     argc == 6 ? std::atof(argv[5]) : 40);
    std::fprintf(stderr, "usage: workload burn NAME FRACTION | writes NAME RATE | sleep HEX | "
                         "spawn NAME WORKERS SECONDS [MS]\n");
    return 2;
}
