/*
 * Carries text between an object's lines and its platform control, for edit controls and
 * comboboxes; any other kind is fatal. putText writes the lines out, and show calls it when
 * textState is 2; getText rebuilds the lines from the control, and getLine calls it when textState
 * is 1. They work through getLine and setLine, so textState changes while they run.
 */
#include "kit/cwin/cwin.h"

#include "kit/kit_fatal.h"

#include <cstring>
#include <new>
#include <string>

namespace {

constexpr int editTextMax = 32000;
// What one line of a combobox exchange holds, its NUL included.
constexpr int comboLineSize = 200;

} // namespace

int cWin::putText() {
    assertWMI();
    if (std::strcmp(type, "edit") == 0) {
        int sum = 0;
        for (int i = 0; i <= lastLine; ++i) {
            // Each line counts with its CR and LF, so "ab" and "c" need 4 + 3 = 7 bytes. Testing
            // inside the loop stops at the first line that passes the limit.
            sum += lines[i].len + 2;
            if (sum > editTextMax) KitFatal("edit control > 32K");
        }
        char* text = new (std::nothrow) char[sum + 2];
        if (!text) KitFatal("new char[%d] failure", sum);
        int at = 0;
        for (int i = 0; i <= lastLine; ++i) {
            getLine(i, text + at, sum + 2 - at);
            at += static_cast<int>(std::strlen(text + at));
            text[at++] = '\r';
            text[at++] = '\n';
        }
        text[at - 2] = '\0'; // no line end after the last line
        SetWindowTextA(hwnd, text);
        UpdateWindow(hwnd);
        delete[] text;
        return 1;
    }
    if (std::strcmp(type, "combobox") == 0) {
        char line[comboLineSize];
        SendMessageA(hwnd, CB_RESETCONTENT, 0, 0);
        getLine(0, line, sizeof line);
        SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(line));
        for (int i = 1; i <= lastLine; ++i) {
            getLine(i, line, sizeof line);
            SendMessageA(hwnd, CB_INSERTSTRING, static_cast<WPARAM>(-1),
                         reinterpret_cast<LPARAM>(line));
        }
        return 1;
    }
    KitFatal("not edit or combobox control");
}

int cWin::getText() {
    assertWMI();
    bool edit = std::strcmp(type, "edit") == 0;
    if (!edit && std::strcmp(type, "combobox") != 0) KitFatal("not edit or combobox control");
    lastLine = 0;
    maxWidth = 20;
    setLine(0, 0, "");
    if (edit) {
        int length = GetWindowTextLengthA(hwnd);
        if (length <= 0) return 1;
        char* text = new (std::nothrow) char[length + 1];
        if (!text) KitFatal("new char[%d] failure", length + 1);
        GetWindowTextA(hwnd, text, length + 1);
        text[length] = '\0';
        // Lines end at CR; an LF right after it belongs to the line end, any other stays.
        int line = 0;
        char* start = text;
        for (char* c = text;; ++c) {
            if (*c != '\r' && *c != '\0') continue;
            bool last = *c == '\0';
            *c = '\0';
            if (line <= 5000) setLine(line, 0, start);
            ++line;
            if (last) break;
            if (c[1] == '\n') ++c;
            start = c + 1;
        }
        delete[] text;
        return 1;
    }
    char line[comboLineSize];
    SendMessageA(hwnd, WM_GETTEXT, sizeof line, reinterpret_cast<LPARAM>(line));
    line[sizeof line - 1] = '\0';
    setLine(0, 0, line);
    int count = static_cast<int>(SendMessageA(hwnd, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count && i + 1 <= 5000; ++i) {
        // CB_GETLBTEXT writes the whole item: an item longer than the line buffer is read
        // into one of its size and cut to the buffer's 199 characters.
        LRESULT length = SendMessageA(hwnd, CB_GETLBTEXTLEN, i, 0);
        // The line number of a skipped item is not reused: when a later item is set, setLine fills
        // the gap with an empty line.
        if (length < 0) continue;
        std::string item(static_cast<size_t>(length) + 1, '\0');
        SendMessageA(hwnd, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
        item.resize(std::strlen(item.c_str()));
        if (item.size() > comboLineSize - 1) item.resize(comboLineSize - 1);
        setLine(i + 1, 0, item.c_str());
    }
    return 1;
}
