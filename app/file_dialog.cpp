#include "app/file_dialog.h"

#include <cstdio>
#include <cstring>

#include "app/param_file.h"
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

// The dialog's state: only one file dialog is open at a time. Names hold as much as this
// system allows; a longer one is refused, never cut.
static char fileTitle[40];
static char fileName[fileNameMax + 1];
static char fileMode[8];
static int fileChosen;
static char dirPath[fileNameMax + 1];
static char namePart[namePartMax + 1];
static char filterPart[namePartMax + 1];
static char pathSpec[fileNameMax + 1];

// Copies text whole into a buffer of size characters; false, with nothing copied, when it
// does not fit.
static bool CopyWhole(char* buffer, size_t size, const char* text) {
    const size_t length = std::strlen(text);
    if (length > size - 1) return false;
    std::memmove(buffer, text, length + 1);
    return true;
}

static bool AppendWhole(char* buffer, size_t size, const char* text) {
    const size_t length = std::strlen(buffer);
    return CopyWhole(buffer + length, size - length, text);
}

// The text of a field, whole; false when it is longer than the buffer holds.
static bool FieldText(HWND dialog, int id, char* buffer, size_t size) {
    if ((size_t)GetWindowTextLengthA(GetDlgItem(dialog, id)) > size - 1) return false;
    GetDlgItemTextA(dialog, id, buffer, (int)size);
    return true;
}

// pathSpec = directory, '/' unless the directory is empty or already ends with one, part.
// An empty directory leaves part relative to the current directory. False when the joined
// name is longer than a path may be.
static bool JoinPath(const char* directory, const char* part) {
    if (!CopyWhole(pathSpec, sizeof pathSpec, directory)) return false;
    size_t length = std::strlen(pathSpec);
    if (length > 0 && pathSpec[length - 1] != '/' && !AppendWhole(pathSpec, sizeof pathSpec, "/"))
        return false;
    return AppendWhole(pathSpec, sizeof pathSpec, part);
}

static void ListDirectory(HWND dialog) {
    DlgDirListA(dialog, pathSpec, ID_FILE_LIST, ID_FILE_DIR, listingFlags);
}

// The starting name gives the directory, the file name and the filter. A name part longer
// than a file's name may be is left out rather than cut.
static void SplitFileName() {
    dirPath[0] = '\0';
    namePart[0] = '\0';
    CopyWhole(filterPart, sizeof filterPart, "*.*");
    const char* separator = std::strrchr(fileName, '/');
    const char* name = separator ? separator + 1 : fileName;
    CopyWhole(namePart, sizeof namePart, name);
    if (separator) {
        size_t length = (size_t)(separator - fileName);
        std::memcpy(dirPath, fileName, length);
        dirPath[length] = '\0';
    }
    if (std::strpbrk(namePart, "*?")) {
        CopyWhole(filterPart, sizeof filterPart, namePart);
        namePart[0] = '\0';
    } else if (const char* extension = std::strrchr(namePart, '.')) {
        // "*" and the extension: at most the name's own length, which fits.
        filterPart[0] = '*';
        CopyWhole(filterPart + 1, sizeof filterPart - 1, extension);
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
        CopyWhole(pathSpec, sizeof pathSpec, dirPath);
        if (!AppendWhole(pathSpec, sizeof pathSpec, "/") ||
            !AppendWhole(pathSpec, sizeof pathSpec, filterPart))
            return TRUE; // a directory as long as a whole path: nothing to list
    } else {
        CopyWhole(pathSpec, sizeof pathSpec, filterPart);
    }
    ListDirectory(dialog);
    SetFocus(GetDlgItem(dialog, ID_FILE_NAME)); // not OK, the first tab stop: Enter relists
    return TRUE;
}

static INT_PTR SelectEntry(HWND dialog) {
    // An entry is a name of the folder ("name/" for a folder), so it fits.
    char entry[namePartMax + 2];
    if (DlgDirSelectExA(dialog, entry, sizeof entry, ID_FILE_LIST)) {
        // A directory: list it at once with the current filter.
        CopyWhole(dirPath, sizeof dirPath, entry);
        JoinPath(entry, filterPart);
        ListDirectory(dialog);
    } else if (CopyWhole(namePart, sizeof namePart, entry)) {
        SetDlgItemTextA(dialog, ID_FILE_NAME, namePart);
    }
    return TRUE;
}

static INT_PTR ApplyFilter(HWND dialog) {
    const bool whole = FieldText(dialog, ID_FILE_FILTER, filterPart, sizeof filterPart) &&
                       FieldText(dialog, ID_FILE_DIR, dirPath, sizeof dirPath) &&
                       JoinPath(dirPath, filterPart);
    if (!whole || !DlgDirListA(dialog, pathSpec, ID_FILE_LIST, ID_FILE_DIR, listingFlags))
        MessageBeep(0xFFFFFFFF);
    return TRUE;
}

static INT_PTR AcceptFile(HWND dialog) {
    char why[256];
    if (!FieldText(dialog, ID_FILE_NAME, namePart, sizeof namePart)) {
        std::snprintf(why, sizeof why, "A file name has at most %zu characters.", namePartMax);
        MessageBoxA(dialog, why, "file error", MB_OK);
        return TRUE;
    }
    if (!FieldText(dialog, ID_FILE_DIR, dirPath, sizeof dirPath) || !JoinPath(dirPath, namePart)) {
        std::snprintf(why, sizeof why, "A path has at most %zu characters.", fileNameMax);
        MessageBoxA(dialog, why, "file error", MB_OK);
        return TRUE;
    }
    // The open test in the caller's mode, without waiting on the file or creating it.
    if (!ParamFileOpens(pathSpec, fileMode[0] == 'w', why, sizeof why)) {
        ShowFileError(dialog, "file error", pathSpec, why);
        return TRUE;
    }
    CopyWhole(fileName, sizeof fileName, pathSpec);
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
    std::snprintf(fileTitle, sizeof fileTitle, "%s", title); // a caption, cut to its room
    std::snprintf(fileMode, sizeof fileMode, "%s", mode);
    if (!CopyWhole(fileName, sizeof fileName, name)) fileName[0] = '\0';
    fileChosen = 0;
    DialogBoxParamA(hInst, "GET_FILE", hwndMain, FileDlgProc, 0);
    if (fileChosen) std::strcpy(name, fileName);
    return fileChosen;
}
