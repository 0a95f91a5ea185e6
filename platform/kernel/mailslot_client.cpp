#include "platform/kernel/file_error.h"
#include "platform/kernel/file_object.h"
#include "platform/kernel/mailslot.h"
#include "platform/kernel/mailslot_name.h"
#include "platform/kernel/runtime_dir.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// A client's send waits this long at most for room in a server's full queue, so that a
// server that stopped reading cannot hang its clients.
constexpr int sendTimeoutSeconds = 5;

class MailslotClient : public FileObject {
  public:
    explicit MailslotClient(int socketFd) : fd(socketFd) {}
    ~MailslotClient() override { close(fd); }

    BOOL write(const void* buffer, DWORD size, DWORD* written) override {
        ssize_t sent = send(fd, buffer, size, MSG_NOSIGNAL);
        if (sent < 0) return failWithErrno();
        if (written) *written = static_cast<DWORD>(sent);
        return TRUE;
    }

    BOOL read(void*, DWORD, DWORD*) override {
        SetLastError(ERROR_ACCESS_DENIED); // a client end is write only
        return FALSE;
    }

  private:
    int fd;
};

} // namespace

HANDLE openMailslot(const char* fileName, DWORD desiredAccess, DWORD creationDisposition) {
    if ((desiredAccess & GENERIC_READ) || creationDisposition != OPEN_EXISTING) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    std::string path = mailslotPath(fileName);
    if (path.empty()) return INVALID_HANDLE_VALUE;

    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        failMailslotWithErrno(path);
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    if (!S_ISSOCK(info.st_mode) || info.st_uid != geteuid()) {
        setMailslotFailure(path,
                           S_ISSOCK(info.st_mode) ? "a socket of another user" : "not a socket");
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        failMailslotWithErrno(path);
        return INVALID_HANDLE_VALUE;
    }
    sockaddr_un address = socketAddress(path);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        int error = errno;
        close(fd);
        setMailslotFailure(path, std::strerror(error));
        // A socket left behind by a server that ended has nobody reading it: to a client
        // that is the same as no mailslot.
        SetLastError(error == ECONNREFUSED || error == ENOENT ? ERROR_FILE_NOT_FOUND
                                                              : errorFromErrno(error));
        return INVALID_HANDLE_VALUE;
    }
    timeval timeout{sendTimeoutSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    return addHandle(std::make_shared<MailslotClient>(fd));
}

} // namespace platform
