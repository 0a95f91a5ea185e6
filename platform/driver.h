// The contract between the window system and a display driver.
//
// The window system draws every window itself (client area, frame, caption, menu bar,
// scroll bars, controls) onto one surface per top-level window, in pixels. A driver
// supplies those surfaces, measures fonts, composes the surfaces on its display and
// reports the user's input. Drivers: headless (tests), text (frames on standard output),
// tty (ncurses), x11 (a window of the desktop for each surface). Nothing above this header
// knows how a driver draws.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Pixels, right and bottom exclusive, as the platform's RECT.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
};

// 0x00BBGGRR, the layout of the platform's COLORREF.
using Color = uint32_t;

// What a font is asked for: the fields of a LOGFONTA that choose a face.
struct FontRequest {
    std::string face;
    int height = 0; // as lfHeight: > 0 cell height, < 0 character height, 0 default
    int width = 0;  // as lfWidth: 0 lets the driver choose
    int weight = 400;
    bool italic = false;
    bool underline = false;
};

// As the platform's TEXTMETRICA reports them.
struct FontMetrics {
    int height = 0, ascent = 0, descent = 0;
    int internalLeading = 0, externalLeading = 0;
    int aveCharWidth = 0, maxCharWidth = 0;
    int weight = 400;
    bool fixedPitch = true;
};

// A font the driver has opened: its metrics, and the width of a text drawn in it.
class Font {
public:
    virtual ~Font() = default;
    virtual const FontMetrics& metrics() const = 0;
    virtual int textWidth(std::string_view text) const = 0;
};

// A style of a face, as the font dialog offers it.
struct FaceStyle {
    std::string name; // "Regular", "Bold Italic", ...
    int weight = 400;
    bool italic = false;
};

// A face the font dialog offers.
struct FaceInfo {
    std::string name;
    bool fixedPitch = true;
    std::vector<int> sizes;             // heights in pixels the face is offered in; empty: any
    std::vector<FaceStyle> styles = {}; // empty: regular and bold
};

// Shapes the window system draws for its own controls; a driver draws each as its display
// does best (a character cell, a bitmap).
enum class Glyph { ArrowUp, ArrowDown, ArrowLeft, ArrowRight, ScrollTrack, ScrollThumb, Close };

// Sizes of the parts of a window the window system draws itself, in pixels.
struct SystemMetrics {
    int screenWidth = 640, screenHeight = 480;
    int borderWidth = 1;      // frame of an owned, popup or dialog window
    int childBorderWidth = 1; // line round a child window with WS_BORDER (edit, list box);
                              // 1 for a child without room for it on both sides of a line
    int captionHeight = 16;   // 0: the title is drawn in the top border
    int menuHeight = 16;      // one row of a menu bar or a menu item
    int scrollWidth = 16;     // width of a vertical bar, also its arrows' height
    int scrollHeight = 16;    // height of a horizontal bar
    bool mainFillsDisplay = false; // an unowned top-level window covers the display, unframed
    // The desktop frames each top-level window and draws its title and buttons in a face of
    // its own (x11); the window system draws neither.
    bool desktopFrames = false;
};

// One top-level window's pixels. Coordinates are relative to the surface's top-left.
// Every drawing call is clipped to the surface and to the given clip rectangle. Calls come
// from the thread that owns the window; a driver with its own thread guards its copy.
class Surface {
public:
    virtual ~Surface() = default;
    // Place on the display (screen pixels) and size; a new size clears the surface.
    virtual void setBounds(const Rect& screenBounds) = 0;
    virtual void setVisible(bool visible) = 0;
    // Bring above every other surface.
    virtual void raise() = 0;
    // The window system made this surface's window the active one. A driver whose desktop
    // has an input focus gives it to the window, once the window shows.
    virtual void activate() {}
    virtual void fillRect(const Rect& rect, Color color, const Rect& clip) = 0;
    // Text with its cell's top-left at (x, y); an opaque background covers what was there.
    virtual void drawText(int x, int y, std::string_view text, const Font& font, Color fg,
                          Color bg, bool opaque, const Rect& clip) = 0;
    // The access-letter underline, or any single character marked, at x in a drawn text.
    virtual void underline(int x, int y, int width, const Font& font, Color color,
                           const Rect& clip) = 0;
    // A one-border frame just inside rect.
    virtual void drawFrame(const Rect& rect, Color color, const Rect& clip) = 0;
    virtual void drawGlyph(const Rect& rect, Glyph glyph, Color fg, Color bg,
                           const Rect& clip) = 0;
    // Move the pixels of rect by (dx, dy), clipped to clip; what is uncovered keeps its old
    // pixels until the window system repaints it.
    virtual void scroll(const Rect& rect, int dx, int dy, const Rect& clip) = 0;
    // The text cursor of a focused edit field, or hidden when rect is empty.
    virtual void setCaret(const Rect& rect) = 0;
    // Where the window's client area lies on the surface; told whenever it changes. A
    // driver that shows only client areas (text) uses it.
    virtual void setClientArea(const Rect& /*client*/) {}
    // The window's title, told before the window is first shown and whenever it changes; and
    // the surface of the window that owns it (null: unowned) and whether it is a popup (a
    // dialog, a message box) rather than an application window. A driver whose windows the
    // desktop frames (x11) names the window, keeps it above its owner and frames a popup as
    // a dialog.
    virtual void setTitle(std::string_view /*title*/) {}
    virtual void setOwner(const Surface* /*owner*/, bool /*popup*/) {}
    // The save-under of a popup menu: savePixels keeps a copy of what rect shows, before the
    // window system draws the popup over it; restorePixels puts that copy back when putBack
    // (the popup closed and nothing else was drawn there meanwhile) and forgets it. One copy
    // at a time. A driver that keeps none returns false (the default), and the window system
    // repaints what the popup covered instead.
    virtual bool savePixels(const Rect& /*rect*/) { return false; }
    virtual void restorePixels(bool /*putBack*/) {}
};

// What the user did, as the driver saw it. Positions are screen pixels.
// Key: a virtual key pressed or released; the window system makes WM_CHAR of letters,
// digits, space, Enter, Tab, Escape and Backspace (TranslateMessage). Char: a character the
// driver cannot give as such a key (punctuation, 8-bit characters); it arrives as WM_CHAR.
// A driver that does not see Shift by itself sets shift on the key it comes with; the
// window system then reports VK_SHIFT pressed before it and released before the next key
// without it. Resize: the display's new size in x, y. Close: the user asks the program to
// end (the main window gets WM_CLOSE). Where the desktop frames each surface, Resize, Close
// and Focus name the surface the user acted on: Resize gives its window the new size x, y,
// Close works as that window's close box, Focus makes it the active window; and Move, which
// only such a driver sends, tells that the desktop put the surface's window at x, y (the
// driver takes its input at that place from then on).
struct InputEvent {
    enum class Kind { Key, Char, MouseMove, MouseDown, MouseUp, Wheel, Resize, Close, Focus, Move };
    Kind kind = Kind::Key;
    int key = 0;        // Key: a virtual-key code (VK_*); Char: the character (0..255)
    bool down = true;   // Key: pressed or released
    bool shift = false, control = false, alt = false;
    int x = 0, y = 0;   // mouse events; Wheel: y is +1 away from the user, -1 towards
    int button = 0;     // 0 left, 1 right, 2 middle
    // Wheel: it goes to the window under the pointer, at the place of the last MouseMove,
    // as a desktop that sends the wheel there does (x11); else to the focus window.
    bool underPointer = false;
    const Surface* surface = nullptr; // Resize, Close, Focus, Move: the window's surface, or none
};

// Where a driver delivers input; callable from any thread.
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void post(const InputEvent& event) = 0;
};

class Driver {
public:
    virtual ~Driver() = default;
    virtual const char* name() const = 0;
    // Take the display; false when this driver cannot run here (no terminal, ...).
    virtual bool start(EventSink& sink) = 0;
    // Why start() failed, in words for the user ("cannot open the X display :1").
    virtual std::string failure() const { return "not available"; }
    // Give the display back as it was found. Safe to call more than once.
    virtual void stop() = 0;
    virtual SystemMetrics systemMetrics() const = 0;
    virtual std::unique_ptr<Surface> createSurface() = 0;
    virtual std::shared_ptr<Font> openFont(const FontRequest& request) = 0;
    // The faces the font dialog lists.
    virtual std::vector<FaceInfo> faces() const = 0;
    // The name faces() lists for the face a request opens ("Courier New" may open another
    // face of the same metrics), so that the font dialog starts on it.
    virtual std::string faceOf(const FontRequest& request) const { return request.face; }
    // The window thread has no more messages: show what was drawn since the last flush.
    virtual void flush() {}
    // False for a display nobody can answer on (text: batch use). A message box there is
    // answered with its default button, and a dialog ended as by Escape, once its first frame
    // has been shown.
    virtual bool takesInput() const { return true; }
    virtual void beep() {}
    // A fatal end: show the text until the user acknowledges it; the caller then exits.
    virtual void showFatal(std::string_view /*text*/) {}
    // The program has ended and the display is given back: the status the process ends with,
    // given the program's own. A display whose output failed may end the process itself here
    // (text: 1 after a write error; a closed pipe ends it as SIGPIPE does).
    virtual int exitStatus(int programStatus) const { return programStatus; }
};

// A driver the window system can start, created on demand.
struct DriverEntry {
    const char* name;
    const char* description;
    std::unique_ptr<Driver> (*create)();
};
// The drivers the window system can start, in preference order: the headless one alone until
// the program hands over the drivers of its build.
const std::vector<DriverEntry>& driverTable();
// Called at start, before a display is started; table lives as long as the program.
void useDrivers(const std::vector<DriverEntry>& table);

} // namespace platform
