// The window system's own state: windows, classes, per-thread queues and the display.
// One lock guards all of it; window procedures are always called with the lock released,
// and waits release it. Functions named ...Locked expect the caller to hold it.
#pragma once

#include "platform/driver.h"
#include "platform/platform.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform::win {

using Lock = std::unique_lock<std::mutex>;
using platform::Driver;
using platform::Font;
using platform::Glyph;
using platform::InputEvent;
using platform::Rect;
using platform::Surface;
using platform::SystemMetrics;
std::mutex& systemMutex();

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    HBRUSH background = nullptr;
    std::string menuName;
    int windowExtra = 0;
};

struct ScrollBar {
    int min = 0, max = 0, pos = 0;
};

// A message sent from another thread, answered by the owner of its window.
struct SentMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result = 0;
    std::atomic<bool> done{false}; // set after result, under the lock; read without it too
    std::shared_ptr<struct ThreadQueue> sender; // kept: the sender may be gone when it is answered
};

struct ThreadQueue {
    DWORD threadId = 0;
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::condition_variable wake;
    // What a thread that waits for the answer to SendMessageA must wake for: the answer, a
    // message sent to it, and its termination. SendMessageA waits on this count without the
    // lock, so that taking the answer does not contend with the answering thread's next steps
    // under the lock.
    std::atomic<uint32_t> calls{0};
    void call() {
        calls.fetch_add(1, std::memory_order_release);
        calls.notify_all();
        wake.notify_all();
    }
    bool quit = false;
    int quitCode = 0;
    bool shiftHeld = false, controlHeld = false;
    bool altAlone = false; // Alt went down and no other key since: its release opens the menu
};

struct Menu;

struct Window {
    HWND handle = nullptr;
    const WindowClass* windowClass = nullptr;
    WNDPROC proc = nullptr;
    std::string text;
    DWORD style = 0, exStyle = 0;
    struct Window* parent = nullptr; // WS_CHILD windows
    struct Window* owner = nullptr;  // owned top-level windows
    std::vector<Window*> children;   // creation order, also drawing order
    Rect rect;                       // in the parent's client area, or on the screen
    int id = 0;
    std::shared_ptr<ThreadQueue> queue;
    std::unique_ptr<Surface> surface; // top-level windows only
    Rect update;                      // client coordinates; empty: nothing to paint
    bool erase = false;
    bool frameDirty = true;
    bool visible = false;
    bool destroying = false;
    ScrollBar bars[3]; // SB_HORZ, SB_VERT, SB_CTL
    HMENU menu = nullptr;
    std::vector<LONG> extra;
    std::shared_ptr<void> data;
    LONG userData = 0;
    Rect sizeSent; // the client area the last WM_SIZE told of

    bool isChild() const { return (style & WS_CHILD) != 0; }
};

// Where each part of a window lies, in the window's own coordinates (0,0 at its top-left).
struct Layout {
    Rect window, caption, menuBar, vbar, hbar, corner, client, close;
    int border = 0;
};
Layout layoutOf(const Window& window);

struct System {
    std::map<HWND, std::unique_ptr<Window>> windows;
    std::vector<Window*> topLevels;                              // back to front
    std::map<std::string, std::unique_ptr<WindowClass>> classes; // by upper-case name
    std::map<DWORD, std::shared_ptr<ThreadQueue>> queues;
    std::deque<InputEvent> input;
    uintptr_t nextHandle = 0x10000;
    Window* focus = nullptr;
    Window* active = nullptr;
    HWND caretOwner = nullptr; // the window whose caret its surface shows, see layer.cpp
    Window* capture = nullptr; // gets the mouse while a button is held in it
    int captureBar = -1;       // a scroll bar part being tracked, see scroll_bar.cpp
    int capturePart = 0;
    POINT cursor{0, 0};
    bool drawnSinceFlush = false;
};
System& sys();

// Display.
Driver& driverLocked();
// Shows what was drawn (Driver::flush); the driver may report input from inside.
void flushDriverLocked();
const SystemMetrics& metricsLocked();
std::shared_ptr<Font> systemFontLocked();

// Windows.
Window* findLocked(HWND handle);
Window* rootOf(Window* window);
bool isVisibleLocked(const Window* window); // it and all its parents
Rect toRect(const RECT& r);
RECT toRECT(const Rect& r);
// The window's top-left on its top-level surface.
POINT surfaceOriginLocked(const Window* window);
// The client area in surface coordinates, cut to the parents' client areas.
Rect visibleClientLocked(const Window* window);
Rect clientRectLocked(const Window* window); // (0,0)-(w,h)
Window* windowAtLocked(POINT screen);
POINT clientToScreenLocked(const Window* window, POINT client);
// The thread's queue, created on first use.
std::shared_ptr<ThreadQueue> currentQueueLocked();

// Messages: call a window procedure with the lock released.
LRESULT sendLocked(Lock& lock, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void postLocked(Window* window, UINT message, WPARAM wParam, LPARAM lParam);
void wakeAllLocked();

// Painting.
void invalidateLocked(Window* window, const Rect& clientRect, bool erase);
void invalidateAllLocked(Window* window, bool erase); // client and frame, children too
void drawFrameLocked(Window* window);
// Draws the non-client parts that need it and returns the next window to get WM_PAINT.
Window* nextPaintLocked(ThreadQueue* queue, Window* filter);

// Focus and activation.
void setFocusLocked(Lock& lock, Window* window);
void activateLocked(Lock& lock, Window* window);
void forgetWindowLocked(Lock& lock, Window* window); // focus, capture, active on destroy

// Input.
// Takes one input event meant for this thread, turning it into messages; false if none.
bool takeInputLocked(Lock& lock, ThreadQueue* queue);

// Scroll bars.
enum BarPart { BarNone, BarArrowLess, BarPageLess, BarThumb, BarPageMore, BarArrowMore };
Rect barRectLocked(const Window* window, int bar); // window coordinates
void drawBarLocked(Window* window, int bar);
void barMouseDownLocked(Lock& lock, Window* window, int bar, POINT windowPoint);
void barMouseMoveLocked(Lock& lock, POINT windowPoint);
void barMouseUpLocked(Lock& lock, POINT windowPoint);
LRESULT CALLBACK scrollBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Menus.
void drawMenuBarLocked(Window* window);
bool menuTrackingLocked(const Window* root);
// Keys and mouse while a menu is open on the root window; true when consumed.
bool menuKeyLocked(Lock& lock, Window* root, const InputEvent& event);
bool menuMouseLocked(Lock& lock, Window* root, const InputEvent& event, POINT windowPoint);
void menuStartLocked(Lock& lock, Window* root, int item, bool open);
int menuAccessItemLocked(Window* root, char letter);
void menuEndLocked(Window* root);
void drawMenuPopupLocked(Window* root);
// Notes that area (surface coordinates) of root's surface was drawn on: the display shows it
// at the next flush, and an open popup menu no longer keeps what lay under it there.
void noteDrawnLocked(const Window* root, const Rect& area);
void destroyMenuLocked(HMENU menu);

// Resources.
const RESOURCEENTRY* findResource(LPCSTR name);

// Device contexts draw on the surface of a window's top-level window.
struct DeviceContext;
HDC createDcLocked(HWND window, const Rect& clientClip);
void releaseDcLocked(HDC dc);
// Where a DC draws: its surface, the client origin on it and the clip, in surface
// coordinates. False when nothing can be drawn (hidden window, empty clip, no window).
struct DcTarget {
    DeviceContext* dc = nullptr;
    Surface* surface = nullptr;
    int ox = 0, oy = 0;
    Rect clip;
};
bool dcTargetLocked(HDC dc, DcTarget* target);
std::shared_ptr<Font> dcFontLocked(HDC dc);
// The underline of the access letter at index of shown, a text drawn at (x, y) on surface.
void underlineAccessLocked(Surface& surface, int x, int y, std::string_view shown, int index,
                           const Font& font, Color color, const Rect& clip);

// Brushes and fonts.
struct GdiObject {
    enum Kind { Brush, Font } kind = Brush;
    COLORREF color = 0;
    bool hollow = false;
    bool stock = false;
    LOGFONTA logFont{};
    std::shared_ptr<platform::Font> font;
};
GdiObject* findObjectLocked(HGDIOBJ object);
HGDIOBJ stockObjectLocked(int index);
HFONT systemFontHandleLocked();
std::shared_ptr<Font> fontLocked(HFONT font);         // the system font for null or unknown handles
bool brushColorLocked(HBRUSH brush, COLORREF* color); // false: hollow or unknown
COLORREF systemColor(int index);                      // COLOR_*

// Rectangles.
Rect intersect(const Rect& a, const Rect& b);
Rect unite(const Rect& a, const Rect& b);
Rect offset(const Rect& r, int dx, int dy);
bool contains(const Rect& r, POINT p);

// More of the windows.
std::string upper(std::string_view text);
const WindowClass* findClassLocked(Lock& lock, LPCSTR name);
void showLocked(Lock& lock, Window* window, bool show, bool activate);
void destroyLocked(Lock& lock, Window* window);
void moveLocked(Lock& lock, Window* window, const Rect& bounds, bool repaint);
void updateClientAreaLocked(Window* window);
// WM_SIZE and WM_MOVE with the window's client size and place.
void sendSizeAndMoveLocked(Lock& lock, HWND window);
bool fillsDisplayLocked(const Window& window);
POINT screenToWindowLocked(const Window* window, POINT screen);
Rect visibleWindowLocked(const Window* window); // the whole window, surface coordinates
// The oldest unowned top-level window: the one signals and the display close.
Window* mainWindowLocked();
void resizeDisplayLocked(Lock& lock, int width, int height);
HMENU loadMenuLocked(LPCSTR name);
int menuItemAtLocked(Window* root, POINT windowPoint);

// Key messages carry the Shift and Control state in the scan-code byte of lParam.
constexpr LPARAM keyFlagShift = 0x01, keyFlagControl = 0x02;

} // namespace platform::win
