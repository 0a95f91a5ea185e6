#include "platform/platform.h"

// The platform keeps the last error per thread.
namespace {
thread_local DWORD lastError = ERROR_SUCCESS;
}

DWORD GetLastError(void) {
    return lastError;
}
VOID SetLastError(DWORD errorCode) {
    lastError = errorCode;
}
