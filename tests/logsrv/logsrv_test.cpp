/*
 * Runs the real server program in fresh folders and judges it by its log lines, exit status,
 * standard error and the files it leaves. Most tests start a server, send records from this
 * process and wait for a line before comparing. That wait is the synchronization: messages are
 * logged in the order sent, so once the last one appears the earlier ones have been dealt with.
 * Tests in which the server must refuse to start run it to its end instead.
 */
#include "tests/logsrv/log_server_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// GoogleTest builds a new fixture for each test, so folders are set up before the body runs.
// TearDown comes before the members are destroyed, so the server ends while its folders still
// exist. A pid of 0 means there is no server to stop.
class LogServerTest : public testing::Test {
  protected:
    void TearDown() override {
        if (pid > 0) {
            EXPECT_EQ(StopServer(pid), 0);
        }
    }
    // The server labels a record with its sender's pid, which here is the test process and not the
    // server.
    std::string pidText() const { return "pid " + std::to_string(getpid()); }

    LogFolders folders;
    pid_t pid = 0;
};

// Runs the built server to its end; its exit status and what it wrote on standard error.
std::pair<int, std::string> RunServerToEnd() {
    int errors[2];
    if (pipe(errors) != 0) return {-1, ""};
    pid_t child = fork();
    if (child == 0) {
        dup2(errors[1], 2);
        execl(HTLOGSRV_PATH, HTLOGSRV_PATH, static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit keeps the forked copy from running the test
        // program's exit handlers.
        _exit(127);
    }
    // While this process holds a write end, the read loop below would never see the end of the
    // stream.
    close(errors[1]);
    std::string text;
    char buffer[256];
    // Reads to the end before waiting: a child blocked on a full pipe could not exit.
    for (ssize_t n; (n = read(errors[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, n);
    close(errors[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

TEST_F(LogServerTest, WritesOneLinePerRecordAndDropsShortMessages) {
    pid = StartServer();
    ASSERT_GT(pid, 0);
    struct stat folder {};
    ASSERT_EQ(stat(folders.mailslotFolder().c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    ASSERT_TRUE(SendToMailslot(Record(7, -3, "first\nline \\ two")));
    ASSERT_TRUE(SendToMailslot(Record(0, 0, "")));
    // Seven bytes, one less than the header of 8, so the server counts it as dropped and logs no
    // record.
    ASSERT_TRUE(SendToMailslot(std::string("1234567", 7)));
    ASSERT_TRUE(SendToMailslot(Record(2147483647, 5, std::string(204, 'x'))));
    // This record was sent last, so its line shows that the four before it in the log are
    // complete.
    ASSERT_TRUE(WaitForLogLine(folders.logPath(),
                               pidText() + " seq 2147483647 value 5: " + std::string(204, 'x')));

    std::vector<std::string> lines = LogLines(folders.logPath());
    std::vector<std::string> expected = {
        "htlogsrv started, pid " + std::to_string(pid),
        // Control characters and backslashes are escaped: one record is one line.
        pidText() + " seq 7 value -3: first\\x0aline \\\\ two",
        pidText() + " seq 0 value 0: ",
        pidText() + ": dropped a message shorter than a record (1 so far)",
        pidText() + " seq 2147483647 value 5: " + std::string(204, 'x'),
    };
    EXPECT_EQ(lines, expected);

    struct stat log {};
    ASSERT_EQ(stat(folders.logPath().c_str(), &log), 0);
    // The log is readable and writable by its owner alone, as the mailslot folder is closed to
    // others.
    EXPECT_EQ(log.st_mode & 0777, 0600u);
}

TEST_F(LogServerTest, SigtermEndsItCleanly) {
    pid = StartServer();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(SendToMailslot(Record(1, 2, "bye")));
    ASSERT_TRUE(WaitForLogLine(folders.logPath(), pidText() + " seq 1 value 2: bye"));
    EXPECT_EQ(StopServer(pid), 0);
    // The server has already been stopped and collected, so TearDown must not do it again.
    pid = 0;
    EXPECT_EQ(LogLines(folders.logPath()).back(),
              "htlogsrv stopped: 1 records, 0 dropped, 0 refused");
    // Checked only after StopServer has returned, when the server has had its whole shutdown to
    // remove the file.
    EXPECT_NE(access(folders.socketPath().c_str(), F_OK), 0) << "the socket is removed";
    EXPECT_FALSE(SendToMailslot(Record(0, 0, "nobody")));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST_F(LogServerTest, SecondServerEndsWithAClearMessage) {
    pid = StartServer();
    ASSERT_GT(pid, 0);
    auto [status, errors] = RunServerToEnd();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(errors, "htlogsrv: a log server is already running for this user; this one ends\n");
    // The second start must leave the first server's socket in place, so a record still arrives.
    EXPECT_TRUE(SendToMailslot(Record(0, 0, "still served")));
    EXPECT_TRUE(WaitForLogLine(folders.logPath(), pidText() + " seq 0 value 0: still served"));
}

TEST_F(LogServerTest, StaleSocketIsNoServerAndIsReplaced) {
    // A socket bound and closed is what a server that was killed leaves behind.
    ASSERT_EQ(mkdir(folders.mailslotFolder().c_str(), 0700), 0);
    // The mailslot is a Unix datagram socket in the file system. bind creates the file and close
    // leaves it there, with nobody receiving. The folder had to be made first, as no server has
    // run yet.
    int stale = socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", folders.socketPath().c_str());
    ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(stale);

    // The file exists, but a sender gets the same error as when there is no mailslot at all.
    EXPECT_FALSE(SendToMailslot(Record(0, 0, "lost")));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));

    pid = StartServer();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(SendToMailslot(Record(3, 0, "after")));
    EXPECT_TRUE(WaitForLogLine(folders.logPath(), pidText() + " seq 3 value 0: after"));
}

TEST_F(LogServerTest, RefusesRecordsFromAnotherUser) {
    if (geteuid() != 0) GTEST_SKIP() << "sending as a second user needs root to change uid";
    pid = StartServer();
    ASSERT_GT(pid, 0);
    pid_t child = fork();
    if (child == 0) {
        // Connected first, as this user: the runtime folder is closed to others. The
        // credentials the server checks are those of the process when it sends.
        HANDLE mailslot = CreateFileA("\\\\.\\mailslot\\HTlog", GENERIC_WRITE, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        // The group goes first, because after giving up uid 0 the process may no longer change it.
        // Exit status 2 means the setup failed and 3 that the write failed, so the parent can tell
        // these from a refusal by the server.
        if (mailslot == INVALID_HANDLE_VALUE || setresgid(65534, 65534, 65534) != 0 ||
            setresuid(65534, 65534, 65534) != 0)
            _exit(2);
        std::string record = Record(9, 9, "forged");
        DWORD written = 0;
        _exit(WriteFile(mailslot, record.data(), DWORD(record.size()), &written, nullptr) ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The write itself succeeds; the refusal happens in the server and shows only in its log.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // A refused message gives no record line to wait for, so an accepted one is sent after it as a
    // marker.
    ASSERT_TRUE(SendToMailslot(Record(1, 0, "own")));
    ASSERT_TRUE(WaitForLogLine(folders.logPath(), pidText() + " seq 1 value 0: own"));
    std::vector<std::string> lines = LogLines(folders.logPath());
    // The start line, the refusal and the marker; a fourth line would mean that the forged record
    // was logged.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "refused a message from another user (1 so far)");
}

TEST_F(LogServerTest, RuntimeFolderOpenToOthersIsRefused) {
    ASSERT_EQ(mkdir(folders.mailslotFolder().c_str(), 0755), 0);
    // mkdir's mode is cut down by the umask, so chmod makes sure that the folder really is open to
    // others.
    ASSERT_EQ(chmod(folders.mailslotFolder().c_str(), 0755), 0);
    // The client applies the same check as the server and refuses to send into such a folder.
    EXPECT_FALSE(SendToMailslot(Record(0, 0, "x")));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    auto [status, errors] = RunServerToEnd();
    EXPECT_EQ(status, 1);
    // The folder and the cause, so that the user can mend it.
    EXPECT_EQ(errors, "htlogsrv: the runtime folder is not this user's own (it must be a "
                      "directory of this user with mode 0700): " +
                          folders.mailslotFolder() +
                          ": open to other users (mode 0755, not 0700)\n");
}

TEST_F(LogServerTest, MailslotThatCannotBeMadeNamesTheFolderAndCause) {
    const std::string file = folders.root + "/file";
    std::ofstream(file) << "not a folder";
    // Replaces the folder set by LogFolders with a plain file, so making "quorvan" below it must
    // fail with "Not a directory".
    setenv("XDG_RUNTIME_DIR", file.c_str(), 1);
    auto [status, errors] = RunServerToEnd();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(errors, "htlogsrv: cannot create the mailslot HTlog: error 3: " + file +
                          "/quorvan: Not a directory\n");
}

// Without a runtime variable the mailslot lives under the home folder, where no other user
// can take its name as one could in /tmp.
TEST_F(LogServerTest, WithoutRuntimeVariableTheHomeFolderHoldsTheMailslot) {
    unsetenv("XDG_RUNTIME_DIR");
    // XDG_STATE_HOME is still set, so the log stays at folders.logPath() and only the mailslot
    // moves below HOME.
    setenv("HOME", folders.root.c_str(), 1);
    pid = StartServer();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(SendToMailslot(Record(4, 0, "at home")));
    EXPECT_TRUE(WaitForLogLine(folders.logPath(), pidText() + " seq 4 value 0: at home"));
    struct stat socketInfo {};
    // lstat looks at the entry itself, so a symbolic link to a socket would not pass.
    ASSERT_EQ(lstat((folders.root + "/.local/state/quorvan/run/HTlog").c_str(), &socketInfo), 0);
    EXPECT_TRUE(S_ISSOCK(socketInfo.st_mode));
}

// Uses no fixture, since no server stays running. The folders come before popen so that the
// program inherits the state folder it has to name.
TEST(LogServerHelp, SaysWhereItLogs) {
    LogFolders folders;
    FILE* help = popen(HTLOGSRV_PATH " --help", "r");
    ASSERT_NE(help, nullptr);
    std::string text;
    char buffer[256];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, help)) > 0;)
        text.append(buffer, n);
    // pclose returns the wait status, which is 0 only for a normal exit with status 0.
    EXPECT_EQ(pclose(help), 0);
    EXPECT_NE(text.find("Log file: " + folders.logPath() + "\n"), std::string::npos) << text;
}

} // namespace
