/*
 * Looks up an error code in a fixed table and copies its text into the caller's buffer. The
 * source, language and argument parameters are ignored, since the texts come from the table alone
 * and hold no inserts. Failure returns 0 with the last error set, and the buffer is then left as
 * it was.
 */
#include "platform/platform.h"

#include <cstring>

namespace {

struct ErrorText {
    DWORD code;
    const char* text;
};

// In this layer's own words, for every error code it sets.
constexpr ErrorText errorTexts[] = {
    {ERROR_SUCCESS, "done, no error"},
    {ERROR_INVALID_FUNCTION, "the operation is not one this object offers"},
    {ERROR_FILE_NOT_FOUND, "no such file"},
    {ERROR_PATH_NOT_FOUND, "a folder of the path does not exist or is not a folder"},
    {ERROR_ACCESS_DENIED, "access denied"},
    {ERROR_INVALID_HANDLE, "the handle is not open"},
    {ERROR_NOT_ENOUGH_MEMORY, "not enough memory"},
    {ERROR_BAD_FORMAT, "the file's format is wrong"},
    {ERROR_INVALID_DATA, "the data are not valid"},
    {ERROR_OUTOFMEMORY, "out of memory"},
    {ERROR_WRITE_FAULT, "the device is full or cannot be written"},
    {ERROR_READ_FAULT, "the device failed to read or write (an input or output error)"},
    {ERROR_SHARING_VIOLATION, "the file is in use"},
    {ERROR_HANDLE_EOF, "the end of the file was reached"},
    {ERROR_NOT_SUPPORTED, "not supported here"},
    {ERROR_FILE_EXISTS, "the file exists already"},
    {ERROR_INVALID_PARAMETER, "a parameter is not valid"},
    {ERROR_BROKEN_PIPE, "the reading end has gone away"},
    {ERROR_SEM_TIMEOUT, "the wait timed out"},
    {ERROR_INSUFFICIENT_BUFFER, "the buffer is too small"},
    {ERROR_INVALID_NAME, "the name is not valid or too long"},
    {ERROR_BAD_PATHNAME, "the path is not valid"},
    {ERROR_ALREADY_EXISTS, "it exists already"},
    {WAIT_TIMEOUT, "the wait reached its time limit"},
    {ERROR_BAD_EXE_FORMAT, "not a program this system can run"},
    {ERROR_PIPE_NOT_CONNECTED, "nobody is on the other end"},
    {ERROR_MORE_DATA, "more data are available"},
    {ERROR_NO_MORE_ITEMS, "no more items"},
    {ERROR_MR_MID_NOT_FOUND, "no text for this error code"},
    {ERROR_INVALID_WINDOW_HANDLE, "the window handle is not valid"},
};

} // namespace

DWORD FormatMessageA(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPSTR buffer, DWORD size,
                     va_list*) {
    // With the ignore-inserts bit masked out, the flags must be exactly
    // FORMAT_MESSAGE_FROM_SYSTEM. That refuses FORMAT_MESSAGE_ALLOCATE_BUFFER, under which buffer
    // would be the address of a pointer and not the character array written below.
    if ((flags & ~DWORD{FORMAT_MESSAGE_IGNORE_INSERTS}) != FORMAT_MESSAGE_FROM_SYSTEM || !buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    for (const ErrorText& e : errorTexts) {
        if (e.code != messageId) continue;
        const size_t length = std::strlen(e.text);
        // The length leaves out the terminator, so an equal size is too small: "access denied" has
        // 13 characters and needs a size of 14. A size of 0 fails for every text.
        if (length >= size) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        std::memcpy(buffer, e.text, length + 1);
        // The count excludes the terminator, and since no text in the table is empty, a return of
        // 0 can only mean failure.
        return static_cast<DWORD>(length);
    }
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
}
