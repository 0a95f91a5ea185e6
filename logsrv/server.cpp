#include "logsrv/server.h"

#include "logsrv/record_line.h"
#include "platform/platform.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

// Longer messages than this are no records of the kit (those have at most 212 bytes); the
// mailslot drops them, and they are counted with the short ones.
constexpr DWORD maxMessageSize = 4096;
// How long one read waits, so that a stop request is seen within this time.
constexpr DWORD readTimeoutMs = 1000;

struct Counts {
    unsigned long records = 0, dropped = 0, refused = 0;
};

// Another server holds the mailslot's lock but may not have bound it yet. A starter that
// started this one opens the mailslot once this one ends, so it ends only when the other
// can be reached (or after a while, if the other never gets there).
void waitUntilReachable() {
    for (int attempt = 0; attempt < 200; ++attempt) {
        HANDLE client = CreateFileA(logMailslotName, GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (client != INVALID_HANDLE_VALUE) {
            CloseHandle(client);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The folder or socket the mailslot failed on, and why, as the layer recorded it.
std::string failureText() {
    std::string text(GetMailslotFailureText(nullptr, 0) + 1, '\0');
    text.resize(GetMailslotFailureText(text.data(), static_cast<DWORD>(text.size())));
    return text;
}

std::string counted(const char* what, unsigned long count) {
    return std::string(what) + " (" + std::to_string(count) + " so far)";
}

} // namespace

int runServer(LogFile& log, const volatile std::sig_atomic_t& stop) {
    HANDLE mailslot = CreateMailslotA(logMailslotName, maxMessageSize, readTimeoutMs, nullptr);
    if (mailslot == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (error == ERROR_ALREADY_EXISTS) {
            waitUntilReachable();
            std::fprintf(stderr, "htlogsrv: a log server is already running for this user; "
                                 "this one ends\n");
        } else if (error == ERROR_ACCESS_DENIED)
            std::fprintf(stderr,
                         "htlogsrv: the runtime folder is not this user's own "
                         "(it must be a directory of this user with mode 0700): %s\n",
                         failureText().c_str());
        else
            std::fprintf(stderr, "htlogsrv: cannot create the mailslot HTlog: error %lu: %s\n",
                         static_cast<unsigned long>(error), failureText().c_str());
        return 1;
    }
    bool written = log.append("htlogsrv started, pid " + std::to_string(GetCurrentProcessId()));
    Counts counts;
    unsigned char message[maxMessageSize];
    int status = 0;
    while (written && !stop) {
        DWORD length = 0;
        if (ReadFile(mailslot, message, sizeof message, &length, nullptr)) {
            DWORD sender = GetMailslotSenderProcessId(mailslot);
            if (length < recordHeaderSize) {
                written = log.append(
                    "pid " + std::to_string(sender) + ": " +
                    counted("dropped a message shorter than a record", ++counts.dropped));
            } else {
                ++counts.records;
                written = log.append(recordLine(sender, message, length));
            }
            continue;
        }
        DWORD error = GetLastError();
        if (error == ERROR_SEM_TIMEOUT) continue;
        if (error == ERROR_ACCESS_DENIED) {
            written = log.append(counted("refused a message from another user", ++counts.refused));
        } else if (error == ERROR_INVALID_DATA) {
            written =
                log.append(counted("dropped a message longer than a record", ++counts.dropped));
        } else {
            std::fprintf(stderr, "htlogsrv: reading the mailslot failed: error %lu\n",
                         static_cast<unsigned long>(error));
            status = 1;
            break;
        }
    }
    if (!written) {
        std::fprintf(stderr, "htlogsrv: writing the log file failed\n");
        status = 1;
    }
    log.append("htlogsrv stopped: " + std::to_string(counts.records) + " records, " +
               std::to_string(counts.dropped) + " dropped, " + std::to_string(counts.refused) +
               " refused");
    CloseHandle(mailslot);
    return status;
}
