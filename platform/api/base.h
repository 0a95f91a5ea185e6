// Basic types of the platform interface: integer widths, handles, text pointers.
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
#define APIENTRY

// An int rather than bool, so any nonzero value counts as true; test against zero, not for
// equality with TRUE.
typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
// Fixed at 32 bits, because long has 64 on most 64-bit Unix systems and would shift the fields of
// the structures built from these types.
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef int INT;
typedef unsigned int UINT;
typedef short SHORT;
typedef char CHAR;
typedef char16_t WCHAR; // UTF-16 code unit, as in the performance data block
typedef float FLOAT;
typedef void VOID;

typedef char* LPSTR;
typedef const char* LPCSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;
typedef LONG* PLONG;
typedef BOOL* LPBOOL;

// Message parameters and results are as wide as a pointer, so that a pointer can travel in them; a
// DWORD would cut it off on 64-bit systems.
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef uintptr_t ULONG_PTR;
// Red sits in the lowest byte: RGB(1, 2, 3) gives 0x030201.
typedef DWORD COLORREF;

// Both views share the same 8 bytes. With the low half first they agree on little-endian machines
// only: QuadPart 0x100000002 reads as HighPart 1 and LowPart 2. The sign lies in HighPart.
typedef union _LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    };
    LONGLONG QuadPart;
} LARGE_INTEGER;

// Handles are opaque pointers, one distinct type per kind so that they do not mix.
#define QV_DECLARE_HANDLE(name)                                                                    \
    struct name##__;                                                                               \
    typedef name##__* name
// Being void*, it accepts every typed handle without a cast, but C++ needs a cast to go back.
// HGDIOBJ below works the same way for fonts and brushes.
typedef void* HANDLE;
QV_DECLARE_HANDLE(HWND);
QV_DECLARE_HANDLE(HINSTANCE);
QV_DECLARE_HANDLE(HMENU);
QV_DECLARE_HANDLE(HDC);
QV_DECLARE_HANDLE(HICON);
QV_DECLARE_HANDLE(HBRUSH);
QV_DECLARE_HANDLE(HFONT);
QV_DECLARE_HANDLE(HKEY);
typedef HICON HCURSOR;
typedef HANDLE HGDIOBJ;
typedef HINSTANCE HMODULE;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

#define MAKEWORD(a, b) ((WORD)(((BYTE)(a)) | ((WORD)((BYTE)(b))) << 8))
// The high half is widened to DWORD before the shift, so its top bit does not overflow an int.
// MAKELONG(0x5678, 0x1234) gives 0x12345678.
#define MAKELONG(a, b) ((LONG)(((WORD)(a)) | ((DWORD)((WORD)(b))) << 16))
#define LOWORD(l) ((WORD)(((uintptr_t)(l)) & 0xffff))
// Takes bits 16 to 31 and drops anything above. The result is unsigned, so a packed -1 comes back
// as 65535 until it is cast to SHORT.
#define HIWORD(l) ((WORD)((((uintptr_t)(l)) >> 16) & 0xffff))
// Carries a 16-bit number in a pointer's place; the result points to no text and must not be read
// through.
#define MAKEINTRESOURCEA(i) ((LPSTR)((uintptr_t)((WORD)(i))))

#define MAX_PATH 260

// Error numbers, the platform's published values.
#define ERROR_SUCCESS 0L
#define ERROR_INVALID_FUNCTION 1L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_BAD_FORMAT 11L
#define ERROR_INVALID_DATA 13L
#define ERROR_OUTOFMEMORY 14L
#define ERROR_WRITE_FAULT 29L
#define ERROR_READ_FAULT 30L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_HANDLE_EOF 38L
#define ERROR_NOT_SUPPORTED 50L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_BROKEN_PIPE 109L
#define ERROR_SEM_TIMEOUT 121L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_NAME 123L
#define ERROR_BAD_PATHNAME 161L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_BAD_EXE_FORMAT 193L
#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_PIPE_NOT_CONNECTED 233L
#define ERROR_MR_MID_NOT_FOUND 317L
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define WAIT_TIMEOUT 258L
