#include "platform/platform.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isThereButNotRegular(const char* name) {
    struct stat info {};
    return stat(name, &info) == 0 && !S_ISREG(info.st_mode);
}

} // namespace

FILE* OpenRegularFile(LPCSTR name, BOOL forWriting, BOOL* notRegular) {
    *notRegular = FALSE;
    // O_NONBLOCK: a FIFO opens at once instead of waiting for its other end, and is then
    // refused like any other file that is not regular; on a regular file it changes nothing.
    const int fd =
        open(name, (forWriting ? O_WRONLY : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A folder refuses a writer (EISDIR), a FIFO or socket without a reader refuses it
        // too (ENXIO), before either can be looked at.
        const int error = errno;
        if ((error == EISDIR || error == ENXIO) && isThereButNotRegular(name)) *notRegular = TRUE;
        errno = error;
        return nullptr;
    }
    struct stat info {};
    const bool looked = fstat(fd, &info) == 0;
    const int error = looked ? EINVAL : errno;
    if (!looked || !S_ISREG(info.st_mode)) {
        *notRegular = looked ? TRUE : FALSE;
        close(fd);
        errno = error;
        return nullptr;
    }
    FILE* stream = fdopen(fd, forWriting ? "w" : "r");
    if (!stream) {
        const int openError = errno;
        close(fd);
        errno = openError;
    }
    return stream;
}
