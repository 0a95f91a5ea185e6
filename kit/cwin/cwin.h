// cWin: the kit's window framework. One object per window or control, its text held as
// lines, the user's actions delivered as named events.
#pragma once

#include "kit/dynstr.h"
#include "kit/vdynstr.h"
#include "kit/vint.h"
#include "platform/platform.h"

constexpr int cWinMaxNW = 50;   // live objects in the registry
constexpr int cWinMaxCtrl = 30; // controls of one owner

// The program's instance handle, under which the framework registers its classes and creates
// its windows; the program sets it at start (null, as in the kit's own tests, is allowed).
extern HINSTANCE cWinInstance;
// Where a "main" cWin records its window: the program points it at its main window handle;
// null leaves it unrecorded.
extern HWND* cWinMainWindow;

// A window's menu, as far as the framework reads it: item i of both lists belong together.
struct cWinMenu {
    int nItem;
    Vint itemID;
    Vdynstr itemName;
};

class cWin {
  public:
    char sig[8];    // "cWin" while valid; its first character is NUL once destroyed
    HWND hwnd;      // null before creation and after the window is gone
    HDC hdc;        // top-level kinds: the window's own device context
    HFONT hFont;    // top-level kinds: the window font
    int eventState; // -1 waiting, 1 event recorded, 0 window gone
    char type[12];  // the kind, after the renaming at creation ("text" becomes "static")
    dynstr title;   // caption of a top-level window, text of a control
    int x, y;       // top-level: screen pixels; control: the owner's client pixels
    int cx, cy;     // size given; WM_SIZE sets the client area's
    int charWidth;  // top-level kinds: the window font's average character width
    int lineHeight; // top-level kinds: character height plus external leading
    int mouseX, mouseY;
    int lastLine; // index of the last text line
    int maxWidth; // widest line in characters so far
    int vScroll;  // first line shown; a "combobox": the line of its selected item
    int hScroll;  // columns scrolled off to the left
    char eventName[12];
    char eventDetail[20];
    cWinMenu* pMenu;
    cWin* pOwner;
    int ctrlID;     // 100 + the control's index in its owner's list at construction
    int textState;  // 0 agree; 1 read the control back before use; 2 write it before showing
    int singleLine; // 1 for kind "edit_1"
    int untouched;  // 1 until the first setLine
    int nCtrl;
    cWin* pCtrl[cWinMaxCtrl];
    Vdynstr lines;
    void (*paintHook)(cWin*);
    PAINTSTRUCT ps;

    // Creates the window at once, hidden. Kinds: "main", "scroll", "dialog" (top-level);
    // "text", "box", "button", "edit", "edit_1", "combobox" (controls of an owner).
    cWin(const char* type, const char* title, cWin* pOwner, int x, int y, int cx, int cy);
    // Destroys the owned controls (last built first), then the window; leaves the registry.
    ~cWin();
    cWin(const cWin&) = delete;
    cWin& operator=(const cWin&) = delete;

    int show(int flag);      // flag 0 minimizes; also the owned controls
    int registerWin(int op); // 1 add, 0 remove, 2 verify
    int createWin();
    void assertWMI();

    int setLine(int line, int col, const char* text);
    void getLine(int line, char* buf, int size);
    int putText();
    int getText();
    int setScrollBars();
    int scroll(int dLines, int dCols);
    int paintLines();

    int waitEvent(char* name, char* detail); // name: 12 characters, detail: 20
    int keyEvent(const MSG& msg);

  private:
    void recordEvent(const char* name, const char* detail);
    friend LRESULT CALLBACK cWinProc(HWND, UINT, WPARAM, LPARAM);
};

// The registry of live objects: the window procedure finds a window's object here.
extern cWin* winTable[cWinMaxNW];

// Shared by every window.
extern int shiftDown;      // 1 while Shift is held
extern int enterToControl; // 1 while a multi-line edit control has the focus
extern int quitCode;       // code of a quit message a wait took

// The window procedure of the top-level kinds.
LRESULT CALLBACK cWinProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The 1-based position of s among the strings that follow, ended by a null pointer; 0 when
// none is equal.
int oneOf(const char* s, ...);
