#include "app/file_dialog.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/process_values.h"

enum {
    ID_FILE_NAME = 101,
    ID_FILE_DIR = 102,
    ID_FILE_FILTER = 103,
    ID_FILE_LIST = 104,
    ID_FILE_OK = 121,
    ID_FILE_CANCEL = 123,
    ID_FILE_FILTER_BUTTON = 124,
};

#define EDIT_STYLE (WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL)
#define LABEL_STYLE (WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT)

static const DLGITEMRES fileItems[] = {
    {"BUTTON", "OK", ID_FILE_OK, 125, 99, 40, 14,
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {"BUTTON", "Cancel", ID_FILE_CANCEL, 125, 120, 40, 14,
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {"EDIT", "", ID_FILE_FILTER, 10, 16, 60, 12, EDIT_STYLE, 0},
    {"BUTTON", "filter", ID_FILE_FILTER_BUTTON, 125, 80, 40, 14,
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
    {"EDIT", "", ID_FILE_NAME, 85, 16, 80, 12, EDIT_STYLE, 0},
    {"EDIT", "", ID_FILE_DIR, 10, 46, 155, 12, EDIT_STYLE, 0},
    {"LISTBOX", "", ID_FILE_LIST, 10, 77, 105, 83,
     WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 0},
    {"STATIC", "filter", (UINT)-1, 10, 5, 30, 8, LABEL_STYLE, 0},
    {"STATIC", "file name", (UINT)-1, 85, 5, 30, 8, LABEL_STYLE, 0},
    {"STATIC", "directory path", (UINT)-1, 10, 35, 70, 8, LABEL_STYLE, 0},
    {"STATIC", "select from", (UINT)-1, 10, 65, 80, 8, LABEL_STYLE, 0},
};

const DLGTEMPLATERES FileDialog = {
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    0,
    50,
    50,
    178,
    169,
    "Select File",
    8,
    "MS Sans Serif",
    fileItems,
    sizeof fileItems / sizeof fileItems[0],
};

// Normal, read-only, system and archive files and subdirectories (drives have nothing to
// name here, the flag is kept as the listing's published set).
static const UINT listingFlags =
    DDL_READONLY | DDL_SYSTEM | DDL_DIRECTORY | DDL_ARCHIVE | DDL_DRIVES;

// The dialog's state: only one file dialog is open at a time.
static char fileTitle[40];
static char fileName[128];
static char fileMode[8];
static int fileChosen;
static char dirPath[128];
static char namePart[20];
static char filterPart[20];
static char pathSpec[128];

// Copies at most size - 1 characters of text, so that nothing is written past a buffer.
static void CopyCut(char* buffer, size_t size, const char* text) {
    size_t length = std::strlen(text);
    if (length > size - 1) length = size - 1;
    std::memmove(buffer, text, length);
    buffer[length] = '\0';
}

static void AppendCut(char* buffer, size_t size, const char* text) {
    size_t length = std::strlen(buffer);
    CopyCut(buffer + length, size - length, text);
}

// pathSpec = directory, '/' unless the directory is empty or already ends with one, part.
// An empty directory leaves part relative to the current directory.
static void JoinPath(const char* directory, const char* part) {
    CopyCut(pathSpec, sizeof pathSpec, directory);
    size_t length = std::strlen(pathSpec);
    if (length > 0 && pathSpec[length - 1] != '/') AppendCut(pathSpec, sizeof pathSpec, "/");
    AppendCut(pathSpec, sizeof pathSpec, part);
}

static void ListDirectory(HWND dialog) {
    DlgDirListA(dialog, pathSpec, ID_FILE_LIST, ID_FILE_DIR, listingFlags);
}

// The starting name gives the directory, the file name and the filter.
static void SplitFileName() {
    dirPath[0] = '\0';
    namePart[0] = '\0';
    CopyCut(filterPart, sizeof filterPart, "*.*");
    const char* separator = std::strrchr(fileName, '/');
    if (separator) {
        CopyCut(namePart, sizeof namePart, separator + 1);
        size_t length = (size_t)(separator - fileName);
        std::memcpy(dirPath, fileName, length);
        dirPath[length] = '\0';
    } else {
        CopyCut(namePart, sizeof namePart, fileName);
    }
    if (std::strpbrk(namePart, "*?")) {
        CopyCut(filterPart, sizeof filterPart, namePart);
        namePart[0] = '\0';
    } else if (const char* extension = std::strrchr(namePart, '.')) {
        CopyCut(filterPart, sizeof filterPart, "*");
        AppendCut(filterPart, sizeof filterPart, extension);
    }
}

static INT_PTR OpenFileDialog(HWND dialog) {
    if (fileTitle[0]) SetWindowTextA(dialog, fileTitle);
    SplitFileName();
    SetDlgItemTextA(dialog, ID_FILE_NAME, namePart);
    SetDlgItemTextA(dialog, ID_FILE_FILTER, filterPart);
    // A starting name with a directory lists that directory ("/x" the root); one without
    // lists the current directory.
    if (std::strchr(fileName, '/')) {
        CopyCut(pathSpec, sizeof pathSpec, dirPath);
        AppendCut(pathSpec, sizeof pathSpec, "/");
        AppendCut(pathSpec, sizeof pathSpec, filterPart);
    } else {
        CopyCut(pathSpec, sizeof pathSpec, filterPart);
    }
    ListDirectory(dialog);
    return TRUE;
}

static INT_PTR SelectEntry(HWND dialog) {
    if (DlgDirSelectExA(dialog, pathSpec, 120, ID_FILE_LIST)) {
        // A directory ("name/"): list it at once with the current filter.
        CopyCut(dirPath, sizeof dirPath, pathSpec);
        AppendCut(pathSpec, sizeof pathSpec, filterPart);
        ListDirectory(dialog);
    } else {
        CopyCut(namePart, sizeof namePart, pathSpec);
        SetDlgItemTextA(dialog, ID_FILE_NAME, namePart);
    }
    return TRUE;
}

static INT_PTR ApplyFilter(HWND dialog) {
    GetDlgItemTextA(dialog, ID_FILE_FILTER, filterPart, sizeof filterPart);
    GetDlgItemTextA(dialog, ID_FILE_DIR, dirPath, sizeof dirPath);
    JoinPath(dirPath, filterPart);
    if (!DlgDirListA(dialog, pathSpec, ID_FILE_LIST, ID_FILE_DIR, listingFlags))
        MessageBeep(0xFFFFFFFF);
    return TRUE;
}

// Proves that pathSpec opens in the caller's mode. For writing it is opened to append, so
// that an existing file is not emptied before the caller has written its replacement; a
// directory is no file to open.
static bool OpensInMode() {
    std::error_code error;
    if (std::filesystem::is_directory(pathSpec, error)) return false;
    char mode[sizeof fileMode];
    CopyCut(mode, sizeof mode, fileMode);
    if (mode[0] == 'w') mode[0] = 'a';
    FILE* file = std::fopen(pathSpec, mode);
    if (!file) return false;
    std::fclose(file);
    return true;
}

static INT_PTR AcceptFile(HWND dialog) {
    GetDlgItemTextA(dialog, ID_FILE_DIR, dirPath, sizeof dirPath);
    GetDlgItemTextA(dialog, ID_FILE_NAME, namePart, sizeof namePart);
    JoinPath(dirPath, namePart);
    if (!OpensInMode()) {
        MessageBoxA(dialog, pathSpec, "file error", MB_OK);
        return TRUE;
    }
    CopyCut(fileName, sizeof fileName, pathSpec);
    EndDialog(dialog, 1);
    fileChosen = 1;
    return TRUE;
}

static INT_PTR FileCommand(HWND dialog, int id, int code) {
    switch (id) {
    case ID_FILE_LIST:
        return code == LBN_SELCHANGE ? SelectEntry(dialog) : FALSE;
    case ID_FILE_FILTER_BUTTON:
        return code == BN_CLICKED ? ApplyFilter(dialog) : FALSE;
    case ID_FILE_OK:
        return code == BN_CLICKED ? AcceptFile(dialog) : FALSE;
    case ID_FILE_CANCEL:
        if (code != BN_CLICKED) return FALSE;
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE; // also IDOK and IDCANCEL, which the dialog does not use
    }
}

INT_PTR CALLBACK FileDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        return OpenFileDialog(dialog);
    case WM_COMMAND:
        return FileCommand(dialog, LOWORD(wParam), HIWORD(wParam));
    default:
        return FALSE;
    }
}

int SelectFile(const char* title, const char* mode, char* name) {
    CopyCut(fileTitle, sizeof fileTitle, title);
    CopyCut(fileName, sizeof fileName, name);
    CopyCut(fileMode, sizeof fileMode, mode);
    fileChosen = 0;
    DialogBoxParamA(hInst, "GET_FILE", hwndMain, FileDlgProc, 0);
    if (fileChosen) CopyCut(name, 128, fileName);
    return fileChosen;
}
