#include "platform/platform.h"

#include <cerrno>
#include <sys/resource.h>

// The pseudo handle of the calling process, as the platform gives it.
HANDLE GetCurrentProcess(void) {
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
}

// Priority classes map to nice values. Raising the priority needs privilege on Linux; without
// it the call fails with ERROR_ACCESS_DENIED and the process keeps its priority.
BOOL SetPriorityClass(HANDLE process, DWORD priorityClass) {
    if (process != GetCurrentProcess()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    int nice = 0;
    switch (priorityClass) {
    case IDLE_PRIORITY_CLASS:
        nice = 19;
        break;
    case NORMAL_PRIORITY_CLASS:
        nice = 0;
        break;
    case HIGH_PRIORITY_CLASS:
        nice = -10;
        break;
    case REALTIME_PRIORITY_CLASS:
        nice = -20;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (setpriority(PRIO_PROCESS, 0, nice) != 0) {
        SetLastError(errno == EACCES || errno == EPERM ? ERROR_ACCESS_DENIED
                                                       : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}
