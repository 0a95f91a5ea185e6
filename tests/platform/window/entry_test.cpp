// The entry point end to end: a program run on the text display shows its command-line
// tail, ends after QUORVAN_FRAMES frames, and ends normally on SIGINT, SIGTERM and SIGHUP.
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Program {
    pid_t pid = -1;
    int out = -1;
    std::string output;

    Program(const std::vector<std::string>& env, const std::vector<std::string>& args) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        std::vector<std::string> all;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "QUORVAN_", 8) != 0) all.push_back(*e);
        all.insert(all.end(), env.begin(), env.end());
        std::vector<char*> envp, argv{const_cast<char*>(ENTRY_PROGRAM)};
        for (auto& e : all)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> argCopy = args;
        for (auto& a : argCopy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn(&pid, ENTRY_PROGRAM, &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        out = pipeFds[0];
    }
    ~Program() {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (out >= 0) close(out);
    }
    // Reads until text appears or the output ends; false after the deadline.
    bool readUntil(const std::string& text) {
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (output.find(text) == std::string::npos && Clock::now() < deadline) {
            pollfd p{out, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buffer[4096];
            const ssize_t n = read(out, buffer, sizeof buffer);
            if (n <= 0) return output.find(text) != std::string::npos;
            output.append(buffer, static_cast<size_t>(n));
        }
        return output.find(text) != std::string::npos;
    }
    // The exit status, or -1 when it did not end in time or not by exit.
    int status() {
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        int st = 0;
        while (Clock::now() < deadline) {
            readUntil(std::string(1, '\0')); // drain what is left, up to the end
            if (waitpid(pid, &st, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
            }
        }
        return -1;
    }
};

TEST(Entry, ShowsTheJoinedTailAndEndsAfterTheFramesAsked) {
    Program run({"QUORVAN_DRIVER=text", "QUORVAN_FRAMES=2"}, {"params.qv", "two words"});
    EXPECT_EQ(run.status(), 3) << "WinMain's result is the exit status";
    EXPECT_NE(run.output.find("tail: params.qv two words\n"), std::string::npos) << run.output;
    size_t frames = 0;
    for (size_t at = run.output.find("\f\n"); at != std::string::npos;
         at = run.output.find("\f\n", at + 1))
        ++frames;
    EXPECT_GE(frames, 2u);
}

TEST(Entry, SignalsCloseTheMainWindowForANormalEnd) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        Program run({"QUORVAN_DRIVER=text"}, {});
        ASSERT_TRUE(run.readUntil("\f\n")) << "signal " << signal << ": " << run.output;
        kill(run.pid, signal);
        EXPECT_EQ(run.status(), 3) << "signal " << signal;
    }
}

TEST(Entry, AnUnknownDriverIsAFailure) {
    Program run({"QUORVAN_DRIVER=nonesuch"}, {});
    EXPECT_EQ(run.status(), 1);
}

// A process source named that cannot be had ends the program before the display shows a frame.
TEST(Entry, AnUnknownProcessSourceIsAFailureBeforeTheDisplay) {
    Program run({"QUORVAN_DRIVER=text", "QUORVAN_SOURCE=nonesuch"}, {});
    EXPECT_EQ(run.status(), 1);
    EXPECT_EQ(run.output, "");
}

} // namespace
