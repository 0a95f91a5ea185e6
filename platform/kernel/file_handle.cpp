#include "platform/kernel/file_object.h"
#include "platform/kernel/mailslot.h"
#include "platform/kernel/mailslot_name.h"

// The layer opens mailslots through CreateFileA; the program's own files go through the
// standard library's streams, so other names are not served here.
HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD, LPSECURITY_ATTRIBUTES,
                   DWORD creationDisposition, DWORD, HANDLE) {
    if (platform::isMailslotName(fileName))
        return platform::openMailslot(fileName, desiredAccess, creationDisposition);
    SetLastError(fileName ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
}

// Overlapped operation is not offered: every read and write completes before it returns.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
               LPOVERLAPPED overlapped) {
    if (bytesWritten) *bytesWritten = 0;
    auto object = platform::findHandleOf<platform::FileObject>(file);
    if (!object || overlapped) {
        SetLastError(object ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return object->write(buffer, bytesToWrite, bytesWritten);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
              LPOVERLAPPED overlapped) {
    if (bytesRead) *bytesRead = 0;
    auto object = platform::findHandleOf<platform::FileObject>(file);
    if (!object || overlapped) {
        SetLastError(object ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return object->read(buffer, bytesToRead, bytesRead);
}
