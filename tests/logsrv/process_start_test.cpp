// Starting programs the way the log client starts the server: by path, without a shell,
// waiting until the program is idle.
#include "platform/platform.h"
#include "tests/logsrv/log_server_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// CreateProcessA takes the command line as writable memory, hence the copy. A null commandLine is
// passed on as null and not as an empty string, so the program path alone decides what runs.
bool Start(const char* program, const char* commandLine, PROCESS_INFORMATION& started) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    std::string line = commandLine ? commandLine : "";
    return CreateProcessA(program, commandLine ? line.data() : nullptr, nullptr, nullptr, FALSE,
                          HIGH_PRIORITY_CLASS, nullptr, nullptr, &startup, &started);
}

// Waits for the end of the process, then closes both handles, which must still be open. Gives the
// exit status, or -1 when a signal ended it.
int Reap(const PROCESS_INFORMATION& started) {
    int status = 0;
    waitpid(static_cast<pid_t>(started.dwProcessId), &status, 0);
    EXPECT_TRUE(CloseHandle(started.hProcess));
    EXPECT_TRUE(CloseHandle(started.hThread));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string WriteScript(const LogFolders& folders, const std::string& body) {
    std::string path = folders.root + "/program.sh";
    // The temporary stream is closed at the end of this statement, so the script is complete
    // before it gets its execute permission and runs.
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0700);
    return path;
}

TEST(ProcessStart, MissingProgramFailsWithFileNotFound) {
    PROCESS_INFORMATION started{};
    EXPECT_FALSE(Start("/nonexistent/htlogsrv", nullptr, started));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST(ProcessStart, CommandLineIsSplitAtBlanksOnlyAndNoShellRunsIt) {
    LogFolders folders;
    std::string out = folders.root + "/args";
    // Prints each argument in brackets on its own line, so wrong splitting would show.
    std::string program = WriteScript(folders, "for a in \"$@\"; do echo \"[$a]\"; done > " + out);
    // Two spaces and a tab separate arguments without making empty ones. The semicolon, the quotes
    // and $HOME would each be changed by a shell, and must arrive as written.
    std::string line = program + "  one\ttwo;three 'four' $HOME";
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(Start(nullptr, line.c_str(), started));
    EXPECT_EQ(Reap(started), 0);
    std::ifstream in(out);
    // The extra parentheses keep this from being read as a function declaration.
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, "[one]\n[two;three]\n['four']\n[$HOME]\n");
}

// Without handle inheritance: no descriptor but the idle pipe, and not this terminal's session.
TEST(ProcessStart, NothingButTheIdlePipeIsHandedDown) {
    LogFolders folders;
    std::string out = folders.root + "/streams";
    // A descriptor of this process that is not closed on exec.
    int open = dup2(STDERR_FILENO, 50);
    ASSERT_EQ(open, 50);
    // Each line of output is one check: where streams 0 and 2 lead, whether descriptor 50 got
    // through, the number of the idle pipe, and whether field 6 of the stat file, the session id,
    // equals the script's own pid. Stream 1 is left out because the script redirects it to the
    // file.
    std::string program = WriteScript(
        folders, "{ readlink /proc/$$/fd/0 /proc/$$/fd/2; [ -e /proc/$$/fd/50 ] && echo leaked; "
                 "echo \"$QUORVAN_IDLE_FD\"; [ \"$(cut -d' ' -f6 /proc/$$/stat)\" = $$ ] && "
                 "echo own session; } > " +
                     out);
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(Start(program.c_str(), nullptr, started));
    EXPECT_EQ(Reap(started), 0);
    close(open);
    std::ifstream in(out);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, "/dev/null\n/dev/null\n3\nown session\n");
}

TEST(ProcessStart, WaitForInputIdleTimesOutOnAProgramThatNeverWaitsForInput) {
    LogFolders folders;
    // exec puts sleep in the shell's place under the same pid, so the SIGKILL below reaches it and
    // not just a shell around it.
    std::string program = WriteScript(folders, "exec sleep 30");
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(Start(program.c_str(), nullptr, started));
    EXPECT_EQ(WaitForInputIdle(started.hProcess, 200), DWORD(WAIT_TIMEOUT));
    EXPECT_EQ(GetLastError(), DWORD(WAIT_TIMEOUT));
    kill(static_cast<pid_t>(started.dwProcessId), SIGKILL);
    // The status is not looked at: after SIGKILL it is -1.
    Reap(started);
}

TEST(ProcessStart, WaitForInputIdleFailsWhenTheProgramEndsUnreported) {
    // /bin/true exits without reporting that it is idle. The wait must then fail with a broken
    // pipe, which is told apart from the timeout of the test above.
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(Start("/bin/true", nullptr, started));
    EXPECT_EQ(WaitForInputIdle(started.hProcess, 15000), DWORD(WAIT_FAILED));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BROKEN_PIPE));
    Reap(started);
}

TEST(ProcessStart, ClosedHandlesAreRefused) {
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(Start("/bin/true", nullptr, started));
    // Closes both handles, while the struct keeps their old values for the calls below.
    Reap(started);
    EXPECT_FALSE(CloseHandle(started.hProcess));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    // With a timeout of 0 a valid handle could give WAIT_TIMEOUT; a closed one must give
    // WAIT_FAILED.
    EXPECT_EQ(WaitForInputIdle(started.hProcess, 0), DWORD(WAIT_FAILED));
}

} // namespace
