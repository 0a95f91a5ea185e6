// A log server of its own for a test: fresh runtime and state folders, the real htlogsrv
// started and stopped in them, and the log file's lines read back.
#pragma once

#include "platform/platform.h"

#include <chrono>
#include <string>
#include <vector>

// Sets XDG_RUNTIME_DIR and XDG_STATE_HOME to fresh folders for its life, and makes this
// process the reaper of the servers its children start, so that a test can stop them.
class LogFolders {
  public:
    LogFolders();
    ~LogFolders();
    LogFolders(const LogFolders&) = delete;
    LogFolders& operator=(const LogFolders&) = delete;

    std::string root;
    std::string runtime; // XDG_RUNTIME_DIR
    std::string state;   // XDG_STATE_HOME
    std::string mailslotFolder() const { return runtime + "/quorvan"; }
    std::string socketPath() const { return mailslotFolder() + "/HTlog"; }
    std::string logPath() const { return state + "/quorvan/htlog.log"; }
};

// The log file's lines without their time stamps; empty when there is no file.
std::vector<std::string> LogLines(const std::string& logPath);

// Polls the log until a line equal to expected appears; false after the deadline.
bool WaitForLogLine(const std::string& logPath, const std::string& expected,
                    std::chrono::seconds deadline = std::chrono::seconds(15));

// The pid the server wrote in its "started" line, waiting for it; 0 when none came.
pid_t LoggedServerPid(const std::string& logPath);

// Starts the built htlogsrv through CreateProcessA and waits until it is idle; 0 on failure.
pid_t StartServer();

// SIGTERM, then waits for the server's end (it must be a child of this process, directly or
// by reaping); the exit status, or -1 when it did not end within the deadline.
int StopServer(pid_t pid);

// One mailslot message through the layer's client side.
bool SendToMailslot(const std::string& bytes);
std::string Record(int32_t seq, int32_t value, const std::string& text);
