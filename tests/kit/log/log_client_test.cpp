#include "kit/kit_fatal.h"
#include "kit/log_client.h"
#include "platform/platform.h"
#include "tests/kit/log/fake_ack_message.h"
#include "tests/logsrv/log_server_fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testing::ExitedWithCode;

// Every test sends from a child process of its own (a death test), since the client's
// connection and counter last for the life of a process.
class LogClientTest : public testing::Test {
  protected:
    void SetUp() override { setenv("QUORVAN_LOGSRV", HTLOGSRV_PATH, 1); }
    void TearDown() override {
        unsetenv("QUORVAN_LOGSRV");
        if (serverStarted) {
            EXPECT_EQ(StopServer(LoggedServerPid(folders.logPath())), 0);
        }
    }

    // The record lines of the log, without their "pid N " part, once `last` arrived.
    std::vector<std::string> Records(const std::string& last) {
        std::vector<std::string> records;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < end) {
            records.clear();
            for (const std::string& line : LogLines(folders.logPath())) {
                size_t seq = line.find(" seq ");
                if (line.rfind("pid ", 0) == 0 && seq != std::string::npos)
                    records.push_back(line.substr(seq + 1));
            }
            if (!records.empty() && records.back() == last) break;
            usleep(20000);
        }
        return records;
    }

    LogFolders folders;
    bool serverStarted = false;
};

TEST_F(LogClientTest, FirstFatalErrorStartsTheServerAndIsRecordZero) {
    serverStarted = true;
    EXPECT_EXIT(KitFatal("cWin assertWMI() failure"), ExitedWithCode(1),
                "^Quorvan: cWin assertWMI\\(\\) failure\n$");
    EXPECT_EQ(Records("seq 0 value 0: cWin assertWMI() failure"),
              std::vector<std::string>{"seq 0 value 0: cWin assertWMI() failure"});
}

TEST_F(LogClientTest, ExplicitNumberMovesTheCounterOn) {
    ASSERT_GT(StartServer(), 0); // the records are the same with a server already running
    serverStarted = true;
    EXPECT_EXIT(
        {
            LogSend(0, 0, "first");
            LogSend(7, 1, "a");
            LogSend(0, 2, "b");
            LogSend(0, 3, "c");
            std::exit(0);
        },
        ExitedWithCode(0), "^$");
    std::vector<std::string> expected = {"seq 0 value 0: first", "seq 7 value 1: a",
                                         "seq 8 value 2: b", "seq 9 value 3: c"};
    EXPECT_EQ(Records("seq 9 value 3: c"), expected);
}

TEST_F(LogClientTest, TextIsCutAt204AndMayBeEmpty) {
    serverStarted = true;
    EXPECT_EXIT(
        {
            LogSend(0, -1, std::string(300, 'x').c_str());
            LogSend(0, 0, "");
            std::exit(0);
        },
        ExitedWithCode(0), "^$");
    // 204 characters after the 8-byte header: a record of 212 bytes; then one of 8.
    std::vector<std::string> expected = {"seq 0 value -1: " + std::string(204, 'x'),
                                         "seq 1 value 0: "};
    EXPECT_EQ(Records("seq 1 value 0: "), expected);
}

// The bytes on the mailslot, read by a server of the test's own.
TEST_F(LogClientTest, RecordsAreHeaderAndTextWithoutNul) {
    HANDLE mailslot = CreateMailslotA("\\\\.\\mailslot\\HTlog", 0, 15000, nullptr);
    ASSERT_NE(mailslot, INVALID_HANDLE_VALUE);
    EXPECT_EXIT(
        {
            LogSend(0, -2, std::string(300, 'x').c_str());
            LogSend(0, 0, "");
            std::exit(0);
        },
        ExitedWithCode(0), "^$");
    unsigned char message[300];
    DWORD length = 0;
    ASSERT_TRUE(ReadFile(mailslot, message, sizeof message, &length, nullptr));
    ASSERT_EQ(length, 212u);
    const unsigned char header[8] = {0, 0, 0, 0, 0xfe, 0xff, 0xff, 0xff};
    EXPECT_EQ(std::string(message, message + 8), std::string(header, header + 8));
    EXPECT_EQ(std::string(message + 8, message + length), std::string(204, 'x'));
    ASSERT_TRUE(ReadFile(mailslot, message, sizeof message, &length, nullptr));
    ASSERT_EQ(length, 8u);
    EXPECT_EQ(message[0], 1); // the second record of the process
    CloseHandle(mailslot);
}

struct FailureCase {
    const char* name;
    std::string server; // QUORVAN_LOGSRV
    bool windowFails;
    std::string output; // standard error, as a regular expression
};

// The case's name, so that test listings stay short.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class LogClientFailureTest : public LogClientTest,
                             public testing::WithParamInterface<FailureCase> {};

// Each failure is shown in the message window, then written whole with the system's text for
// its code to standard error, and ends the process with status 1; the fatal message itself is
// neither logged nor shown.
TEST_P(LogClientFailureTest, IsShownThenEndsWithStatusOne) {
    setenv("QUORVAN_LOGSRV", GetParam().server.c_str(), 1);
    ackMessageFails = GetParam().windowFails;
    EXPECT_EXIT(KitFatal("lost message"), ExitedWithCode(1), GetParam().output);
    ackMessageFails = false;
}

const std::string longPath = "/nonexistent/" + std::string(200, 'p') + "/" + std::string(100, 'q');

INSTANTIATE_TEST_SUITE_P(
    Failures, LogClientFailureTest,
    testing::Values(
        FailureCase{"MissingServer", "/nonexistent/htlogsrv", false,
                    "^AckMessage: CreateProcess\\(HTlog\\) failure: 2 /nonexistent/htlogsrv\n"
                    "Quorvan: CreateProcess\\(HTlog\\) failure: 2 /nonexistent/htlogsrv: no such "
                    "file\n$"},
        // The message window's buffer holds 199 characters: the text is cut to fit it there,
        // not on standard error.
        FailureCase{"LongServerPath", longPath, false,
                    "^AckMessage: CreateProcess\\(HTlog\\) failure: 2 /nonexistent/p{154}\n"
                    "Quorvan: CreateProcess\\(HTlog\\) failure: 2 /nonexistent/p{200}/q{100}: "
                    "no such file\n$"},
        FailureCase{"ServerWithoutMailslot", "/bin/true", false,
                    "^AckMessage: CreateFile\\(mailslot\\) failure: 2\n"
                    "Quorvan: CreateFile\\(mailslot\\) failure: 2: no such file \\(the log "
                    "server /bin/true was started but made no mailslot; run by hand, it tells "
                    "why\\)\n$"},
        // A failure inside the window while it reports ends the process at once, with the
        // failure being shown.
        FailureCase{"WindowFailsWhileReporting", "/nonexistent/htlogsrv", true,
                    "^AckMessage: CreateProcess\\(HTlog\\) failure: 2 /nonexistent/htlogsrv\n"
                    "Quorvan: CreateProcess\\(HTlog\\) failure: 2 /nonexistent/htlogsrv\n$"}),
    [](const testing::TestParamInfo<FailureCase>& test) { return test.param.name; });

TEST_F(LogClientTest, ServerThatNeverBecomesIdleFailsAfterTheLimit) {
    std::string program = folders.root + "/never-idle.sh";
    std::string pidFile = folders.root + "/never-idle.pid";
    std::ofstream(program) << "#!/bin/sh\necho $$ > " << pidFile << "\nexec sleep 60\n";
    chmod(program.c_str(), 0700);
    setenv("QUORVAN_LOGSRV", program.c_str(), 1);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EXIT(KitFatal("lost message"), ExitedWithCode(1),
                "^AckMessage: CreateProcess\\(HTlog\\) failure: 258 " + program +
                    "\nQuorvan: CreateProcess\\(HTlog\\) failure: 258 " + program +
                    ": the wait reached its time limit\n$");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(8000));
    pid_t sleeper = 0;
    std::ifstream(pidFile) >> sleeper;
    ASSERT_GT(sleeper, 0);
    kill(sleeper, SIGKILL);
    waitpid(sleeper, nullptr, 0);
}

TEST_F(LogClientTest, WriteToAServerThatEndedFails) {
    pid_t server = StartServer();
    ASSERT_GT(server, 0);
    std::string socket = folders.socketPath();
    EXPECT_EXIT(
        {
            LogSend(0, 0, "connected");
            kill(server, SIGTERM);
            while (access(socket.c_str(), F_OK) == 0)
                usleep(10000);
            LogSend(0, 0, "nobody reads this");
        },
        ExitedWithCode(1),
        "^AckMessage: WriteFile\\(mailslot\\) failure: 233\n"
        "Quorvan: WriteFile\\(mailslot\\) failure: 233: nobody is on the other end\n$");
    EXPECT_EQ(StopServer(server), 0);
}

} // namespace
