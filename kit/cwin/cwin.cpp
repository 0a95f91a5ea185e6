/*
 * Builds, shows and tears down the objects that stand for windows and controls. The constructor
 * fills the fields, links a control into its owner's list, enters the object in the registry and
 * then has createWin make the platform window. The destructor takes this apart again, owned
 * controls before the window itself. An owner must be constructed before its controls, and show
 * writes pending text out before the window appears.
 */
#include "kit/cwin/cwin.h"

#include "kit/kit_fatal.h"

#include <cstring>

namespace {

bool isTopLevel(const char* type) {
    return oneOf(type, "main", "scroll", "dialog", nullptr) != 0;
}

} // namespace

HINSTANCE cWinInstance = nullptr;
HWND* cWinMainWindow = nullptr;

cWin::cWin(const char* type, const char* title, cWin* pOwner, int x, int y, int cx, int cy) {
    std::strcpy(sig, "cWin");
    hFont = nullptr;
    hdc = nullptr;
    hwnd = nullptr;
    std::strncpy(this->type, type, sizeof this->type - 1);
    this->type[sizeof this->type - 1] = '\0';
    this->title = title;
    this->x = x;
    this->y = y;
    this->cx = cx;
    this->cy = cy;
    lastLine = 0;
    maxWidth = 20;
    hScroll = 0;
    vScroll = 0;
    lineHeight = 0;
    charWidth = 0;
    singleLine = 0;
    textState = 0;
    eventState = 0;
    pMenu = nullptr;
    this->pOwner = pOwner;
    ctrlID = 0;
    nCtrl = 0;
    paintHook = nullptr;
    untouched = 1;
    mouseX = mouseY = 0;
    eventName[0] = eventDetail[0] = '\0';
    std::memset(pCtrl, 0, sizeof pCtrl);
    std::memset(&ps, 0, sizeof ps);
    lines[0] = "";
    if (pOwner) {
        pOwner->registerWin(2);
        int index = pOwner->nCtrl++;
        if (index >= cWinMaxCtrl) KitFatal("exceed cWinMaxCtrl");
        pOwner->pCtrl[index] = this;
        // The first control gets 100, and with at most 30 controls the highest is 129.
        ctrlID = index + 100;
    }
    registerWin(1);
    createWin();
}

int cWin::createWin() {
    assertWMI();
    HWND parent = pOwner ? pOwner->hwnd : nullptr;
    if (isTopLevel(type)) {
        WNDCLASSA cls{};
        cls.style = CS_OWNDC;
        cls.lpfnWndProc = cWinProc;
        cls.hInstance = cWinInstance;
        cls.hIcon = LoadIconA(nullptr, "END");
        cls.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        cls.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        cls.lpszClassName = type;
        // A kind registered before keeps its first registration; the failure is expected.
        RegisterClassA(&cls);
        DWORD style = std::strcmp(type, "dialog") == 0 ? 0xCF0000 : 0xFF0000;
        // A top-level window's position is given relative to its owner: x 20 under an owner at x
        // 100 creates it at 120.
        if (pOwner) {
            x += pOwner->x;
            y += pOwner->y;
        }
        hwnd = CreateWindowExA(0, type, title.str, style, x, y, cx, cy, parent, nullptr,
                               cWinInstance, nullptr);
        if (!hwnd) KitFatal("CreateWindow() failure");
        if (std::strcmp(type, "main") == 0 && cWinMainWindow) *cWinMainWindow = hwnd;
        LOGFONTA font{};
        font.lfHeight = 16;
        font.lfWeight = FW_BOLD;
        std::strcpy(font.lfFaceName, "Courier New");
        hFont = CreateFontIndirectA(&font);
        // With CS_OWNDC the window keeps this one device context, so the font selected here stays
        // in force for the text paintLines draws.
        hdc = GetDC(hwnd);
        SelectObject(hdc, hFont);
        TEXTMETRICA metrics{};
        GetTextMetricsA(hdc, &metrics);
        // setLine and paintLines divide by these measures, so they must be set before either runs
        // on a text window.
        charWidth = metrics.tmAveCharWidth;
        lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
        return 1;
    }
    // Each test sees the renaming of the ones before: "edit_1" becomes "edit" and then gets
    // what every "edit" gets.
    DWORD style = 0;
    if (std::strcmp(type, "text") == 0) {
        std::strcpy(type, "static");
        style = SS_LEFT;
    }
    if (std::strcmp(type, "box") == 0) {
        std::strcpy(type, "static");
        style = WS_BORDER;
    }
    if (std::strcmp(type, "button") == 0) style = BS_PUSHBUTTON;
    if (std::strcmp(type, "edit") == 0)
        style = WS_THICKFRAME | ES_WANTRETURN | ES_AUTOVSCROLL | ES_MULTILINE;
    if (std::strcmp(type, "edit_1") == 0) {
        singleLine = 1;
        std::strcpy(type, "edit");
        style = WS_BORDER | ES_AUTOHSCROLL;
    }
    // The control starts with the title as its text while lines[0] is empty; state 1 makes a
    // getLine that comes first fetch it.
    if (std::strcmp(type, "edit") == 0) textState = 1;
    if (std::strcmp(type, "combobox") == 0) style = WS_VSCROLL | CBS_AUTOHSCROLL | CBS_SIMPLE;
    if (parent) style |= WS_CHILD;
    hwnd = CreateWindowExA(0, type, title.str, style, x, y, cx, cy, parent,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(ctrlID)), cWinInstance,
                           nullptr);
    if (!hwnd) KitFatal("CreateWindow() failure");
    return 1;
}

void cWin::assertWMI() {
    if (std::strcmp(sig, "cWin") != 0) KitFatal("cWin assertWMI() failure");
}

int cWin::show(int flag) {
    assertWMI();
    if (textState == 2) {
        putText();
        // Reset after the write, because setting the text can itself make an edit control report
        // an update, which cWinProc turns into state 1.
        textState = 0;
    }
    ShowWindow(hwnd, flag ? SW_SHOWNORMAL : SW_MINIMIZE);
    for (int i = 0; i < nCtrl; ++i)
        pCtrl[i]->show(flag);
    return 1;
}

// The framework never frees an object's memory: an owner destroys its controls in place, and
// whoever constructed them keeps the storage.
cWin::~cWin() {
    assertWMI();
    if (pOwner) {
        int index = 0;
        while (index < pOwner->nCtrl && pOwner->pCtrl[index] != this)
            ++index;
        if (index == pOwner->nCtrl) KitFatal("no pOwner link");
        // Later controls move down one place, so the first nCtrl entries stay filled without gaps.
        for (int i = index; i + 1 < pOwner->nCtrl; ++i)
            pOwner->pCtrl[i] = pOwner->pCtrl[i + 1];
        pOwner->pCtrl[--pOwner->nCtrl] = nullptr;
    }
    // Each destructor call removes its control from pCtrl and lowers nCtrl, which ends the loop;
    // taking the last one first needs no shifting.
    while (nCtrl != 0)
        pCtrl[nCtrl - 1]->~cWin();
    if (hdc) ReleaseDC(hwnd, hdc);
    if (hFont) DeleteObject(hFont);
    // DestroyWindow sends WM_DESTROY to cWinProc, which looks the object up in the registry, so
    // registerWin(0) must come afterwards.
    if (hwnd) DestroyWindow(hwnd);
    hwnd = nullptr;
    registerWin(0);
    sig[0] = '\0';
}
