/*
 * Empties the message queue and checks the object registry around each test, and prepares, once
 * for the whole program, the log server that fatal errors reach. Left-over messages are first
 * dispatched by pumpMessages, then any others are removed undelivered.
 */
#include "tests/kit/cwin/cwin_fixture.h"

#include "platform/testing/user_input.h"
#include "tests/logsrv/log_server_fixture.h"

#include <cstdlib>

namespace {

// Fatal errors of the framework reach a real server on folders of the test's own.
class LogServerEnvironment : public testing::Environment {
  public:
    void SetUp() override {
        folders = new LogFolders;
        setenv("QUORVAN_LOGSRV", HTLOGSRV_PATH, 1);
    }
    void TearDown() override {
        // An empty log means that no server has written its pid, so there is none to stop.
        if (!LogLines(folders->logPath()).empty()) StopServer(LoggedServerPid(folders->logPath()));
        delete folders;
    }

  private:
    LogFolders* folders = nullptr;
};

testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new LogServerEnvironment);

void drain() {
    platform::headless::pumpMessages();
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

} // namespace

int LiveObjects() {
    int live = 0;
    for (cWin* w : winTable)
        live += w != nullptr;
    return live;
}

void CwinTest::SetUp() {
    drain();
    shiftDown = enterToControl = 0;
    ASSERT_EQ(LiveObjects(), 0);
}

void CwinTest::TearDown() {
    drain();
    EXPECT_EQ(LiveObjects(), 0) << "a test left objects in the registry";
}
