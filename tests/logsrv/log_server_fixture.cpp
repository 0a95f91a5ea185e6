/*
 * Gives the log server tests their surroundings: private folders named in environment variables, a
 * server started and stopped as a child process, and the log read back as lines. A LogFolders must
 * exist before a server starts, because the child inherits the variables it sets. Since the server
 * writes on its own time, the waiting functions poll the log or the process until a deadline.
 */
#include "tests/logsrv/log_server_fixture.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// "YYYY-MM-DD HH:MM:SS.mmm " before every line.
constexpr size_t stampLength = 24;

// The test runs before the clock is looked at, so it is tried at least once, and once more after
// the last sleep. The steady clock keeps the deadline independent of changes to the system time.
template <class Test> bool pollFor(Test test, std::chrono::milliseconds deadline) {
    auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        if (test()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace

LogFolders::LogFolders() {
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/qv-logsrv-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        std::abort();
    }
    root = pattern;
    runtime = root + "/run";
    state = root + "/state";
    mkdir(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    // A server whose own parent has ended is then handed to this process, so that waitpid in
    // StopServer can find it.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
}

LogFolders::~LogFolders() {
    // With an error_code remove_all reports failure instead of throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

std::vector<std::string> LogLines(const std::string& logPath) {
    std::vector<std::string> lines;
    std::ifstream in(logPath);
    // A line of 24 characters or fewer is kept whole, since there is nothing behind a stamp to cut
    // out.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.size() > stampLength ? line.substr(stampLength) : line);
    return lines;
}

bool WaitForLogLine(const std::string& logPath, const std::string& expected,
                    std::chrono::seconds deadline) {
    return pollFor(
        [&] {
            for (const std::string& line : LogLines(logPath))
                if (line == expected) return true;
            return false;
        },
        deadline);
}

pid_t LoggedServerPid(const std::string& logPath) {
    const std::string started = "htlogsrv started, pid ";
    pid_t pid = 0;
    pollFor(
        [&] {
            // The search runs through the whole log, so with several starts in one file the last
            // pid wins.
            for (const std::string& line : LogLines(logPath))
                if (line.rfind(started, 0) == 0) pid = std::atoi(line.c_str() + started.size());
            return pid != 0;
        },
        std::chrono::seconds(15));
    return pid;
}

pid_t StartServer() {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessA(HTLOGSRV_PATH, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started))
        return 0;
    DWORD idle = WaitForInputIdle(started.hProcess, 15000);
    // Closing the handles does not end the server; it stays a child to be waited for by pid.
    CloseHandle(started.hProcess);
    CloseHandle(started.hThread);
    return idle == 0 ? static_cast<pid_t>(started.dwProcessId) : 0;
}

int StopServer(pid_t pid) {
    // kill treats 0 and negative numbers as process groups, so they must not reach it.
    if (pid <= 0 || kill(pid, SIGTERM) != 0) return -1;
    int status = 0;
    bool ended =
        pollFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(15));
    if (!ended) {
        kill(pid, SIGKILL);
        // Collects the killed process, so that no zombie is left.
        waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool SendToMailslot(const std::string& bytes) {
    HANDLE mailslot = CreateFileA("\\\\.\\mailslot\\HTlog", GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Returns before any other call, so GetLastError still tells the caller why opening failed.
    if (mailslot == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    BOOL sent =
        WriteFile(mailslot, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(mailslot);
    return sent && written == bytes.size();
}

std::string Record(int32_t seq, int32_t value, const std::string& text) {
    // The header is two 4-byte integers in the host's byte order, followed by the text without a
    // terminator.
    std::string bytes(8, '\0');
    std::memcpy(bytes.data(), &seq, 4);
    std::memcpy(bytes.data() + 4, &value, 4);
    return bytes + text;
}
