#include "kit/log_client.h"

#include "kit/cwin/ack_message.h"
#include "platform/platform.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef QUORVAN_LOGSRV_PATH
#error "QUORVAN_LOGSRV_PATH, the log server's path, is set by logsrv/CMakeLists.txt"
#endif

namespace {

constexpr char mailslotName[] = "\\\\.\\mailslot\\HTlog";
constexpr DWORD idleLimitMs = 8000;
// As the message window's buffer: a failure text fits it whole or is cut to it.
constexpr int failureTextSize = 200;

// Kept for the life of the process: null until the first LogSend, then what the (last)
// open returned. Never closed, never reopened.
HANDLE mailslot = nullptr;
int32_t sequence = 0;
// The failure text while the message window shows it, else empty.
char failureShown[failureTextSize];

const char* serverPath() {
    const char* path = std::getenv("QUORVAN_LOGSRV");
    return path && path[0] ? path : QUORVAN_LOGSRV_PATH;
}

HANDLE openMailslot() {
    return CreateFileA(mailslotName, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Shows the log client's own failure and ends the process with status 1 once the user has
// acknowledged it. The text is cut to the message window's buffer (a long server path
// would not fit it).
[[noreturn]] __attribute__((format(printf, 1, 2))) void Fail(const char* format, ...) {
    va_list args;
    va_start(args, format);
    if (vsnprintf(failureShown, sizeof failureShown, format, args) < 0)
        std::strcpy(failureShown, "log client failure");
    va_end(args);
    AckMessage("%s", failureShown);
    ExitProcess(1);
}

bool connect() {
    mailslot = openMailslot();
    if (mailslot != INVALID_HANDLE_VALUE) return true;

    STARTUPINFOA startup;
    std::memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessA(serverPath(), nullptr, nullptr, nullptr, FALSE, HIGH_PRIORITY_CLASS,
                        nullptr, nullptr, &startup, &started))
        Fail("CreateProcess(HTlog) failure: %d %s", int(GetLastError()), serverPath());
    // Only a timeout counts: a failed wait still goes on to the open, which tells.
    if (WaitForInputIdle(started.hProcess, idleLimitMs) == WAIT_TIMEOUT)
        Fail("CreateProcess(HTlog) failure: %d %s", int(GetLastError()), serverPath());
    mailslot = openMailslot();
    return mailslot != INVALID_HANDLE_VALUE;
}

} // namespace

void LogSend(int32_t seq, int32_t value, const char* text) {
    // A record while a failure is shown comes from a fatal error inside the message window,
    // or from a window it keeps serving. Showing a further window could fail the same way
    // without end, so the process ends here, with the failure being shown.
    if (failureShown[0]) FatalAppExitA(0, failureShown);

    if (!mailslot && !connect()) Fail("CreateFile(mailslot) failure: %d", int(GetLastError()));

    int32_t number = seq != 0 ? seq : sequence;
    // The counter advances before the write, also when the write fails; past the largest
    // number it wraps as a 32-bit counter does.
    sequence = static_cast<int32_t>(static_cast<uint32_t>(number) + 1u);

    LogRecord record;
    record.seq = number;
    record.value = value;
    size_t length = text ? strnlen(text, LogTextMax) : 0;
    if (length) std::memcpy(record.text, text, length);
    DWORD written = 0;
    if (!WriteFile(mailslot, &record, static_cast<DWORD>(8 + length), &written, nullptr))
        Fail("WriteFile(mailslot) failure: %d", int(GetLastError()));
}
