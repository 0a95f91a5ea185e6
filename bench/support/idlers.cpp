#include "bench/support/idlers.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

Idlers::Idlers(int count) {
    for (int i = 0; i < count; ++i) {
        const pid_t pid = fork();
        if (pid == 0)
            for (;;)
                pause();
        if (pid < 0) {
            std::perror("fork");
            break;
        }
        pids_.push_back(pid);
    }
}

Idlers::~Idlers() {
    for (pid_t pid : pids_)
        kill(pid, SIGKILL);
    for (pid_t pid : pids_)
        waitpid(pid, nullptr, 0);
}
