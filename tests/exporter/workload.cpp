// Processes of known behaviour for the exporter's tests, each under a command name given on
// its command line, running until it is killed:
//   workload burn NAME FRACTION   uses FRACTION of one CPU
//   workload writes NAME RATE     makes RATE write calls a second
//   workload sleep HEX            sleeps, named by the bytes written in hexadecimal
#include <fcntl.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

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

// Periods of 100 ms, each with its share of CPU time burnt and the rest slept.
[[noreturn]] void Burn(double fraction) {
    constexpr long long period = 100000000;
    const long long share = static_cast<long long>(fraction * period);
    for (long long next = Nanoseconds(CLOCK_MONOTONIC);; next += period) {
        const long long until = Nanoseconds(CLOCK_THREAD_CPUTIME_ID) + share;
        while (Nanoseconds(CLOCK_THREAD_CPUTIME_ID) < until) {
        }
        SleepUntil(next + period);
    }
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
    std::fprintf(stderr, "usage: workload burn NAME FRACTION | writes NAME RATE | sleep HEX\n");
    return 2;
}
