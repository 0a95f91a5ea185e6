#include "platform/kernel/file_error.h"
#include "platform/kernel/file_object.h"
#include "platform/kernel/file_wait.h"
#include "platform/kernel/mailslot_name.h"
#include "platform/kernel/process_idle.h"
#include "platform/kernel/runtime_dir.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

class MailslotServer : public FileObject {
  public:
    MailslotServer(int socketFd, int lockFd, std::string socketPath, ino_t socketInode,
                   DWORD maxSize, DWORD timeout)
        : fd(socketFd), lock(lockFd), path(std::move(socketPath)), inode(socketInode),
          maxMessageSize(maxSize), readTimeout(timeout) {}

    ~MailslotServer() override {
        // Remove the socket only while it is still ours: never one a later server bound.
        struct stat info {};
        if (lstat(path.c_str(), &info) == 0 && info.st_ino == inode) unlink(path.c_str());
        close(fd);
        close(lock); // releases the lock: the next server may start
    }

    BOOL write(const void*, DWORD, DWORD*) override {
        SetLastError(ERROR_ACCESS_DENIED); // the server end is read only
        return FALSE;
    }

    BOOL read(void* buffer, DWORD size, DWORD* bytesRead) override {
        reportInputIdle();
        if (!waitForMessage()) return FALSE;

        // Look at the message first: its sender and its length decide what happens to it.
        ucred sender{};
        ssize_t length = receive(nullptr, 0, MSG_PEEK | MSG_TRUNC, sender);
        if (length < 0) return failWithErrno();
        lastSender = static_cast<DWORD>(sender.pid);
        // Records from other users are refused, since the mailslot is this user's own; a
        // message longer than the mailslot takes could not have been written on the
        // platform. Both are taken off the queue and dropped.
        if (sender.uid != geteuid() || (maxMessageSize && DWORD(length) > maxMessageSize)) {
            receive(nullptr, 0, 0, sender);
            SetLastError(sender.uid != geteuid() ? ERROR_ACCESS_DENIED : ERROR_INVALID_DATA);
            return FALSE;
        }
        if (DWORD(length) > size) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER); // the message stays for a larger buffer
            return FALSE;
        }
        length = receive(buffer, size, 0, sender);
        if (length < 0) return failWithErrno();
        if (bytesRead) *bytesRead = static_cast<DWORD>(length);
        return TRUE;
    }

    DWORD sender() const { return lastSender; }

  private:
    // Waits up to the read timeout for a message; false with ERROR_SEM_TIMEOUT when none came.
    // MAILSLOT_WAIT_FOREVER has the value of INFINITE.
    BOOL waitForMessage() {
        switch (waitReadable(fd, readTimeout)) {
        case WaitResult::Ready:
            return TRUE;
        case WaitResult::TimedOut:
            SetLastError(ERROR_SEM_TIMEOUT);
            return FALSE;
        case WaitResult::Failed:
            break;
        }
        return failWithErrno();
    }

    // One recvmsg with the sender's credentials, which SO_PASSCRED makes the kernel attach
    // to every message; a message without them counts as from nobody we know.
    ssize_t receive(void* buffer, DWORD size, int flags, ucred& sender) {
        iovec data{buffer, size};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
        msghdr message{};
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        ssize_t length = recvmsg(fd, &message, flags | MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
        sender = ucred{0, static_cast<uid_t>(-1), static_cast<gid_t>(-1)};
        for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS)
                std::memcpy(&sender, CMSG_DATA(c), sizeof sender);
        }
        return length;
    }

    int fd;
    int lock;
    std::string path;
    ino_t inode;
    DWORD maxMessageSize;
    DWORD readTimeout;
    DWORD lastSender = 0;
};

int failAndClose(const std::string& what, int first, int second) {
    int error = errno;
    if (first >= 0) close(first);
    if (second >= 0) close(second);
    errno = error;
    return failMailslotWithErrno(what);
}

} // namespace
} // namespace platform

using platform::MailslotServer;

HANDLE CreateMailslotA(LPCSTR name, DWORD maxMessageSize, DWORD readTimeout,
                       LPSECURITY_ATTRIBUTES) {
    if (!platform::isMailslotName(name)) {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    std::string path = platform::mailslotPath(name);
    if (path.empty()) return INVALID_HANDLE_VALUE;

    // One server per mailslot: the lock is held for the server's life, so a socket found
    // while holding it was left by a server that ended, and is replaced.
    std::string lockPath = platform::mailslotLockPath(path);
    int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock < 0) {
        platform::failMailslotWithErrno(lockPath);
        return INVALID_HANDLE_VALUE;
    }
    if (flock(lock, LOCK_EX | LOCK_NB) != 0) {
        close(lock);
        platform::setMailslotFailure(lockPath, "held by the mailslot's running server");
        SetLastError(ERROR_ALREADY_EXISTS);
        return INVALID_HANDLE_VALUE;
    }
    unlink(path.c_str());

    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        platform::failAndClose(path, lock, -1);
        return INVALID_HANDLE_VALUE;
    }
    int on = 1;
    sockaddr_un address = platform::socketAddress(path);
    struct stat info {};
    if (setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0 ||
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        lstat(path.c_str(), &info) != 0) {
        platform::failAndClose(path, fd, lock);
        return INVALID_HANDLE_VALUE;
    }
    return platform::addHandle(
        std::make_shared<MailslotServer>(fd, lock, path, info.st_ino, maxMessageSize, readTimeout));
}

DWORD GetMailslotSenderProcessId(HANDLE mailslot) {
    auto server = platform::findHandleOf<MailslotServer>(mailslot);
    return server ? server->sender() : 0;
}
