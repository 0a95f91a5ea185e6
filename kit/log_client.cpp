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
// acknowledged it; error is the code the failure is about. The window's text is cut to the
// message window's buffer (a long server path would not fit it); standard error keeps it
// whole with the system's text for the code and the note, also where nobody could see the
// window.
[[noreturn]] __attribute__((format(printf, 3, 4))) void Fail(DWORD error, const char* note,
                                                             const char* format, ...) {
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    if (vsnprintf(failureShown, sizeof failureShown, format, args) < 0)
        std::strcpy(failureShown, "log client failure");
    va_end(args);
    char whole[failureTextSize + 4096];
    if (vsnprintf(whole, sizeof whole, format, again) < 0) std::strcpy(whole, failureShown);
    va_end(again);
    char cause[120];
    if (!FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                        0, cause, sizeof cause, nullptr))
        std::snprintf(cause, sizeof cause, "error %lu", static_cast<unsigned long>(error));
    AckMessage("%s", failureShown);
    std::fprintf(stderr, "Quorvan: %s: %s%s\n", whole, cause, note);
    ExitProcess(1);
}

[[noreturn]] void failStart() {
    const DWORD error = GetLastError();
    Fail(error, "", "CreateProcess(HTlog) failure: %d %s", int(error), serverPath());
}

[[noreturn]] void failLastError(const char* call, const char* note = "") {
    const DWORD error = GetLastError();
    Fail(error, note, "%s failure: %d", call, int(error));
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
        failStart();
    // Only a timeout counts: a failed wait still goes on to the open, which tells.
    if (WaitForInputIdle(started.hProcess, idleLimitMs) == WAIT_TIMEOUT) failStart();
    mailslot = openMailslot();
    return mailslot != INVALID_HANDLE_VALUE;
}

} // namespace

void LogSend(int32_t seq, int32_t value, const char* text) {
    // A record while a failure is shown comes from a fatal error inside the message window,
    // or from a window it keeps serving. Showing a further window could fail the same way
    // without end, so the process ends here, with the failure being shown.
    if (failureShown[0]) FatalAppExitA(0, failureShown);

    if (!mailslot && !connect()) {
        // The server it started ended without making the mailslot; only the server can say
        // why (no runtime or log folder, say), and its standard error is not this one's.
        char note[failureTextSize + 4096];
        std::snprintf(note, sizeof note,
                      " (the log server %s was started but made no mailslot; run by hand, it "
                      "tells why)",
                      serverPath());
        failLastError("CreateFile(mailslot)", note);
    }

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
        failLastError("WriteFile(mailslot)");
}
