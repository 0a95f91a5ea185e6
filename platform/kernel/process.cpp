#include "platform/kernel/file_error.h"
#include "platform/kernel/file_wait.h"
#include "platform/kernel/handle_table.h"
#include "platform/kernel/process_idle.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace platform {
namespace {

// A process this one started. The read end of its idle pipe stays open until it reports.
class ProcessObject : public KernelObject {
  public:
    ProcessObject(pid_t processId, int idlePipe) : pid(processId), idleFd(idlePipe) {}
    ~ProcessObject() override {
        if (idleFd >= 0) close(idleFd);
    }
    pid_t pid;
    int idleFd;
};

// The idle pipe's descriptor in a started program that inherits nothing else.
constexpr int firstFreeFd = 3;

// The started program's first thread: the handle exists so that it can be closed.
class InitialThreadObject : public KernelObject {};

// The words of a command line, split at blanks and tabs only: no quotes, no escapes and no
// shell, so that no character of it can change which program runs or what it is given.
std::vector<std::string> splitCommandLine(const char* commandLine) {
    std::vector<std::string> words;
    std::string word;
    for (const char* c = commandLine; *c; ++c) {
        if (*c == ' ' || *c == '\t') {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += *c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// The caller's environment, or the given block of NUL-ended strings ending with an empty
// one; without any idle pipe variable of its own, and with the new child's.
std::vector<std::string> childEnvironment(const char* block, int childIdleFd) {
    std::vector<std::string> entries;
    auto keep = [&entries](const char* entry) {
        size_t nameLength = sizeof idlePipeVariable - 1;
        if (std::strncmp(entry, idlePipeVariable, nameLength) != 0 || entry[nameLength] != '=')
            entries.emplace_back(entry);
    };
    if (block) {
        for (const char* entry = block; *entry; entry += std::strlen(entry) + 1)
            keep(entry);
    } else {
        for (char** entry = environ; *entry; ++entry)
            keep(*entry);
    }
    entries.push_back(std::string(idlePipeVariable) + "=" + std::to_string(childIdleFd));
    return entries;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    result.reserve(strings.size() + 1);
    for (std::string& s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

// Starts the program with default signal handling and no blocked signals, whatever this
// process set for itself; returns 0 or the errno of the failure.
int spawn(pid_t& pid, const std::string& program, std::vector<std::string>& arguments,
          std::vector<std::string>& environment, const char* directory, int idleFd, int childIdleFd,
          bool inheritHandles) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // The idle pipe becomes childIdleFd in the child; dup2 clears close-on-exec, also when
    // both numbers are the same.
    posix_spawn_file_actions_adddup2(&actions, idleFd, childIdleFd);
    if (!inheritHandles) {
        // Nothing of this process reaches the child: not its standard streams (a test
        // runner waits for those to close), not any other open descriptor.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclosefrom_np(&actions, childIdleFd + 1);
    }
    if (directory) posix_spawn_file_actions_addchdir_np(&actions, directory);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigfillset(&signals);
    sigdelset(&signals, SIGKILL);
    sigdelset(&signals, SIGSTOP);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    // Without inheritance the child does not share this process's terminal either: a session
    // of its own, so that the terminal's hangup or interrupt does not reach it.
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (!inheritHandles) flags |= POSIX_SPAWN_SETSID;
    posix_spawnattr_setflags(&attributes, flags);

    std::vector<char*> argv = pointers(arguments);
    std::vector<char*> envp = pointers(environment);
    int error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return error;
}

} // namespace
} // namespace platform

// The program is a path, run directly: the application name, else the command line's first
// word. Without handle inheritance the child gets /dev/null as its standard streams and no
// other descriptor but its idle pipe. The priority class is taken as given and not applied,
// since raising a priority needs a privilege an ordinary user does not have; STARTUPINFO
// asks for nothing this layer shows.
BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES,
                    LPSECURITY_ATTRIBUTES, BOOL inheritHandles, DWORD, LPVOID environment,
                    LPCSTR currentDirectory, LPSTARTUPINFOA,
                    LPPROCESS_INFORMATION processInformation) {
    std::vector<std::string> arguments;
    if (commandLine) arguments = platform::splitCommandLine(commandLine);
    std::string program = applicationName ? applicationName : "";
    if (program.empty() && !arguments.empty()) program = arguments.front();
    if (program.empty() || !processInformation) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (arguments.empty()) arguments.push_back(program);

    int idle[2];
    if (pipe2(idle, O_CLOEXEC) != 0) return platform::failWithErrno();
    int childIdleFd = inheritHandles ? idle[1] : platform::firstFreeFd;
    std::vector<std::string> childEnv =
        platform::childEnvironment(static_cast<const char*>(environment), childIdleFd);
    pid_t pid = 0;
    int error = platform::spawn(pid, program, arguments, childEnv, currentDirectory, idle[1],
                                childIdleFd, inheritHandles != FALSE);
    close(idle[1]);
    if (error != 0) {
        close(idle[0]);
        SetLastError(platform::errorFromErrno(error));
        return FALSE;
    }
    processInformation->hProcess =
        platform::addHandle(std::make_shared<platform::ProcessObject>(pid, idle[0]));
    processInformation->hThread =
        platform::addHandle(std::make_shared<platform::InitialThreadObject>());
    processInformation->dwProcessId = static_cast<DWORD>(pid);
    processInformation->dwThreadId = static_cast<DWORD>(pid); // the first thread's id is the pid
    return TRUE;
}

DWORD WaitForInputIdle(HANDLE process, DWORD milliseconds) {
    auto started = platform::findHandleOf<platform::ProcessObject>(process);
    if (!started) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    if (started->idleFd < 0) return 0; // it reported before

    switch (platform::waitReadable(started->idleFd, milliseconds)) {
    case platform::WaitResult::TimedOut:
        // Also the last error, so that a caller who reports GetLastError names the cause.
        SetLastError(WAIT_TIMEOUT);
        return WAIT_TIMEOUT;
    case platform::WaitResult::Failed:
        platform::failWithErrno();
        return WAIT_FAILED;
    case platform::WaitResult::Ready:
        break;
    }
    char idle = 0;
    ssize_t got = read(started->idleFd, &idle, 1);
    close(started->idleFd);
    started->idleFd = -1;
    if (got == 1) return 0;
    // The pipe closed unreported: the program ended, or it never waits for input.
    SetLastError(ERROR_BROKEN_PIPE);
    return WAIT_FAILED;
}

DWORD GetCurrentProcessId(void) {
    return static_cast<DWORD>(getpid());
}
