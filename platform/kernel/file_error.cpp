/*
 * Translates errno values into the platform's error codes with one switch; several values share a
 * code, so the original errno cannot be recovered from the result.
 */
#include "platform/kernel/file_error.h"

#include <cerrno>

namespace platform {

DWORD errorFromErrno(int error) {
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case ENOEXEC:
        return ERROR_BAD_EXE_FORMAT;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENAMETOOLONG:
        return ERROR_INVALID_NAME;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case EMSGSIZE:
    case ENOBUFS:
        return ERROR_INSUFFICIENT_BUFFER;
    case EPIPE:
        return ERROR_BROKEN_PIPE;
    case ECONNREFUSED:
    case ENOTCONN:
        return ERROR_PIPE_NOT_CONNECTED;
    case EBUSY:
    case ETXTBSY:
        return ERROR_SHARING_VIOLATION;
    case ENOSPC:
        return ERROR_WRITE_FAULT;
    case EIO:
        return ERROR_READ_FAULT;
    // A socket call that reaches its SO_RCVTIMEO or SO_SNDTIMEO limit fails with EAGAIN, so it
    // counts as a timeout here.
    case EAGAIN:
    case ETIMEDOUT:
        return ERROR_SEM_TIMEOUT;
    case EOPNOTSUPP:
        return ERROR_NOT_SUPPORTED;
    // An errno with no case above, such as EISDIR, still gives a nonzero code and so never reads
    // as success.
    default:
        return ERROR_INVALID_FUNCTION;
    }
}

// Call it straight after the failed call, since another library call in between may change errno.
BOOL failWithErrno() {
    SetLastError(errorFromErrno(errno));
    return FALSE;
}

} // namespace platform
