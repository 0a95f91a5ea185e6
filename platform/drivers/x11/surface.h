// One top-level window of the layer as an X window with an off-screen copy: every drawing
// call goes to the copy, flush shows what changed, and an exposed part of the window is
// shown again from the copy without asking the program. The X window is made when the
// layer first shows it, at the place and size the layer gave it by then and with every
// property a window manager reads, so that the manager maps it as the program asked.
#pragma once

#include "platform/drivers/x11/connection.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace platform::x11 {

class X11Surface final : public Surface {
  public:
    explicit X11Surface(std::shared_ptr<Connection> connection);
    ~X11Surface() override;
    X11Surface(const X11Surface&) = delete;
    X11Surface& operator=(const X11Surface&) = delete;

    void setBounds(const Rect& screenBounds) override;
    void setVisible(bool visible) override;
    void raise() override;
    void activate() override;
    void fillRect(const Rect& rect, Color color, const Rect& clip) override;
    void drawText(int x, int y, std::string_view text, const Font& font, Color fg, Color bg,
                  bool opaque, const Rect& clip) override;
    void underline(int x, int y, int width, const Font& font, Color color,
                   const Rect& clip) override;
    void drawFrame(const Rect& rect, Color color, const Rect& clip) override;
    void drawGlyph(const Rect& rect, Glyph glyph, Color fg, Color bg, const Rect& clip) override;
    void scroll(const Rect& rect, int dx, int dy, const Rect& clip) override;
    void setCaret(const Rect& rect) override;
    void setTitle(std::string_view title) override;
    void setOwner(const Surface* owner, bool popup) override;
    bool savePixels(const Rect& rect) override;
    void restorePixels(bool putBack) override;

    // The rest is called with the connection's mutex held.
    // The X window; 0 until the surface is first shown.
    ::Window window() const { return window_; }
    // The window's input context; null without an input method.
    XIC inputContext() const { return inputContext_; }
    // Where the layer placed the window; input is given in these coordinates.
    const Rect& bounds() const { return bounds_; }
    // Shows on the window what was drawn since the last call.
    void showLocked();
    // Shows a part of the window again (an X expose).
    void exposeLocked(const Rect& area);
    // The window's size as the server reports it; true when that answers no request of the
    // layer's and is not the size the layer gave it (the user or the manager resized it).
    bool configuredLocked(int width, int height);
    // Where the window now is on the screen (inside a window manager's frame), when that is
    // not where the layer placed it: the layer's place becomes that one.
    std::optional<std::pair<int, int>> placedLocked();
    // The window was unmapped (by the layer, or iconified by the window manager).
    void unmappedLocked();

  private:
    Rect cut(const Rect& rect, const Rect& clip) const;
    void fillLocked(const Rect& rect, Color color);
    void clipGcLocked(const Rect& clip);
    void copyLocked(const Rect& area);
    void createLocked();
    void sizeHintsLocked();
    void ownerHintsLocked();
    void titleLocked();
    void focusLocked();
    void noteDrawn(const Rect& rect);

    std::shared_ptr<Connection> connection_;
    Display* display_;
    ::Window window_ = 0;
    XIC inputContext_ = nullptr;
    Pixmap pixmap_ = 0;
    XftDraw* draw_ = nullptr;
    GC gc_ = nullptr;
    Rect bounds_;
    std::string title_;
    const X11Surface* owner_ = nullptr;
    bool popup_ = false; // a dialog or message box: fixed size, move and close only
    // The size the server last reported (or the window was made at), and the sizes asked of
    // it since that it has not answered yet, oldest first.
    std::pair<int, int> windowSize_{1, 1};
    std::deque<std::pair<int, int>> asked_;
    bool viewable_ = false, focusWanted_ = false;
    Rect dirty_, caret_; // surface coordinates
    Pixmap saved_ = 0;   // what savePixels kept of savedRect_
    Rect savedRect_;
};

} // namespace platform::x11
