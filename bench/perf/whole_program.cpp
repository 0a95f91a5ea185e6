#include "bench/perf/whole_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

extern char** environ;

namespace {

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

// The CPU seconds of one run, or a negative number.
double RunCpu(const char* program, int frames) {
    setenv("QUORVAN_DRIVER", "text", 1);
    setenv("QUORVAN_FRAMES", std::to_string(frames).c_str(), 1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    char* argv[] = {const_cast<char*>(program), const_cast<char*>(ParameterFile().c_str()),
                    nullptr};
    pid_t pid = -1;
    const int error = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status)) return -1;
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

} // namespace

double WholeProgramMsPerSample(const char* program, int fewFrames, int moreFrames) {
    const double few = RunCpu(program, fewFrames);
    const double more = RunCpu(program, moreFrames);
    if (few < 0 || more < 0) return -1;
    return (more - few) / (moreFrames - fewFrames) * 1000;
}
