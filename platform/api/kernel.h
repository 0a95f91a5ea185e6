// Threads, time, priority, processes, files and mailslots, errors and ending the process.
#pragma once

#include <stdio.h>

#include "base.h"

#include <cstdarg>

#define INFINITE 0xFFFFFFFFu
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

// Threads.
typedef DWORD(WINAPI* LPTHREAD_START_ROUTINE)(LPVOID parameter);
typedef struct _SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, size_t stackSize,
                    LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD creationFlags,
                    LPDWORD threadId);
// Ends the thread at its next call into the layer (Sleep, SendMessageA, PeekMessageA,
// GetMessageA) and waits for that; it never kills a thread that holds a lock of the layer.
BOOL TerminateThread(HANDLE thread, DWORD exitCode);
VOID Sleep(DWORD milliseconds);
BOOL CloseHandle(HANDLE object);
DWORD GetCurrentThreadId(void);
DWORD GetCurrentProcessId(void);

// Time.
typedef struct _SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
} SYSTEMTIME, *LPSYSTEMTIME;

typedef struct _TIME_ZONE_INFORMATION {
    LONG Bias; // minutes: UTC = local time + Bias
    WCHAR StandardName[32];
    SYSTEMTIME StandardDate;
    LONG StandardBias;
    WCHAR DaylightName[32];
    SYSTEMTIME DaylightDate;
    LONG DaylightBias;
} TIME_ZONE_INFORMATION, *LPTIME_ZONE_INFORMATION;

#define TIME_ZONE_ID_UNKNOWN 0
#define TIME_ZONE_ID_STANDARD 1
#define TIME_ZONE_ID_DAYLIGHT 2
#define TIME_ZONE_ID_INVALID 0xFFFFFFFFu

VOID GetSystemTime(LPSYSTEMTIME systemTime); // UTC, with milliseconds
DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION info);
DWORD GetTickCount(void);

// Priority.
#define NORMAL_PRIORITY_CLASS 0x00000020
#define IDLE_PRIORITY_CLASS 0x00000040
#define HIGH_PRIORITY_CLASS 0x00000080
#define REALTIME_PRIORITY_CLASS 0x00000100
HANDLE GetCurrentProcess(void);
BOOL SetPriorityClass(HANDLE process, DWORD priorityClass);

// Processes.
typedef struct _STARTUPINFOA {
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX, dwY, dwXSize, dwYSize, dwXCountChars, dwYCountChars, dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput, hStdOutput, hStdError;
} STARTUPINFOA, *LPSTARTUPINFOA;
typedef STARTUPINFOA STARTUPINFO;

typedef struct _PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
} PROCESS_INFORMATION, *LPPROCESS_INFORMATION;

#define DETACHED_PROCESS 0x00000008
#define CREATE_NEW_PROCESS_GROUP 0x00000200

// The program is a path, run directly (no shell); a command line is split into its words at
// blanks and tabs only, and without one the program gets its path as its only argument.
BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine,
                    LPSECURITY_ATTRIBUTES processAttributes, LPSECURITY_ATTRIBUTES threadAttributes,
                    BOOL inheritHandles, DWORD creationFlags, LPVOID environment,
                    LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo,
                    LPPROCESS_INFORMATION processInformation);
#define WAIT_OBJECT_0 0L
#define WAIT_FAILED 0xFFFFFFFFu
// Waits until the started program is idle: the first time it waits for input (a mailslot
// read). 0 then; WAIT_TIMEOUT after the limit, also as
// the last error; WAIT_FAILED with ERROR_BROKEN_PIPE when it ended without ever waiting for
// input.
DWORD WaitForInputIdle(HANDLE process, DWORD milliseconds);
[[noreturn]] VOID ExitProcess(UINT exitCode);
// Shows the text (standard error, and the display when one is open), then ends the
// process with status 1.
[[noreturn]] VOID FatalAppExitA(UINT action, LPCSTR messageText);

// Files and mailslots ("\\.\mailslot\NAME").
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define MAILSLOT_WAIT_FOREVER 0xFFFFFFFFu
#define MAILSLOT_NO_MESSAGE 0xFFFFFFFFu

typedef struct _OVERLAPPED OVERLAPPED, *LPOVERLAPPED;

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   LPSECURITY_ATTRIBUTES securityAttributes, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
               LPOVERLAPPED overlapped);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
              LPOVERLAPPED overlapped);
// A mailslot "\\.\mailslot\NAME" lives in this user's runtime folder and carries messages
// between processes of this user only. CreateFileA opens its client end (GENERIC_WRITE,
// OPEN_EXISTING; ERROR_FILE_NOT_FOUND when no server owns it); WriteFile sends one message.
// Other file names are not served by CreateFileA (ERROR_NOT_SUPPORTED).
//
// Server side: one server per name (ERROR_ALREADY_EXISTS for a second); a socket left by a
// server that ended is replaced. ReadFile takes one whole message, waiting up to the read
// timeout (ERROR_SEM_TIMEOUT). A message from another user, or longer than maxMessageSize
// (when not 0), is taken off the queue and dropped: ReadFile fails with ERROR_ACCESS_DENIED
// or ERROR_INVALID_DATA for it, so the server can count them. A message longer than the
// buffer stays queued (ERROR_INSUFFICIENT_BUFFER).
HANDLE CreateMailslotA(LPCSTR name, DWORD maxMessageSize, DWORD readTimeout,
                       LPSECURITY_ATTRIBUTES securityAttributes);
// This layer's own addition: the process id of the sender of the message a server's last
// ReadFile took (0 when unknown).
DWORD GetMailslotSenderProcessId(HANDLE mailslot);
// This layer's own addition: what the calling thread's last failed mailslot operation failed
// on, in the system's words, "FOLDER OR SOCKET: CAUSE" ("" when none failed). Copies at most
// size - 1 characters and a NUL; returns the count copied, or the whole length when buffer is
// null.
DWORD GetMailslotFailureText(LPSTR buffer, DWORD size);

// This layer's own addition, for a program's own small files: opens an existing file as a
// stdio stream, to read or to write (never created, never emptied), only when it is a
// regular file. It never waits: a FIFO or a device is refused at once, not opened for good.
// Null on failure, with errno telling why; *notRegular is then TRUE when the name is there
// but is no regular file (a folder, a FIFO, a socket, a device).
FILE* OpenRegularFile(LPCSTR name, BOOL forWriting, BOOL* notRegular);
// This layer's own addition, for a program's own small files: a new file that is to take
// the place of target whole (of the file target leads to, where it is a link), made in the
// target's folder and unnamed there where the file system allows it, written with WriteFile.
// An existing target must be a regular file (else *notRegular is TRUE), whose permissions
// the new file takes. CloseHandle without CommitReplacementFile leaves nothing behind, so
// creating one and closing it proves that a save there can be made. INVALID_HANDLE_VALUE on
// failure, with the last error set and errno telling why.
HANDLE CreateReplacementFileA(LPCSTR target, BOOL* notRegular);
// Puts the new file's contents on the disk, gives it the target's name in one step and puts
// the folder's entry on the disk: a save ended at any moment leaves the old file or the new
// one, whole. An unnamed file that replaces a file has, between two adjacent calls, a
// temporary name beside it (no call puts an unnamed file in the place of a name); where the
// file system has no unnamed files, it has that name from its creation. FALSE on failure,
// with the last error set and errno telling why; the handle is closed after either.
BOOL CommitReplacementFile(HANDLE file);

DWORD GetLastError(void);
VOID SetLastError(DWORD errorCode);
// The system's text for an error code: only FORMAT_MESSAGE_FROM_SYSTEM (with or without
// FORMAT_MESSAGE_IGNORE_INSERTS) into the caller's buffer; source, language and arguments are
// not used. The text has no line end. Returns its length, or 0 with ERROR_INSUFFICIENT_BUFFER
// when it does not fit with its NUL, ERROR_MR_MID_NOT_FOUND for a code without a text, or
// ERROR_INVALID_PARAMETER for other flags.
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer,
                     DWORD size, va_list* arguments);
