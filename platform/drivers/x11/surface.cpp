/*
 * Keeps a window's picture in an off-screen pixmap and copies it to the window when asked. Drawing
 * calls cut their area to the clip and the surface, change the pixmap and add the area to dirty_;
 * showLocked copies that area, and exposeLocked copies what the server reports as uncovered. The
 * window itself is made when first shown, so bounds, title and owner are remembered until then.
 * Methods ending in Locked expect the connection's mutex to be held, and the public ones take it
 * themselves.
 */
#include "platform/drivers/x11/surface.h"

#include "platform/common/utf8.h"
#include "platform/drivers/x11/fonts.h"
#include "platform/drivers/x11/glyphs.h"
#include "platform/drivers/x11/identity.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <climits>

namespace platform::x11 {

namespace {

// What a pixmap holds after a change of size, until the layer draws on it.
constexpr Color kCleared = 0xFFFFFF;
constexpr Color kCaret = 0x000000;

XRectangle xRect(const Rect& r) {
    return {static_cast<short>(r.left), static_cast<short>(r.top),
            static_cast<unsigned short>(r.width()), static_cast<unsigned short>(r.height())};
}

// The result is the box around both, so two small areas far apart also take in everything between
// them. An empty rectangle adds nothing, wherever it lies.
Rect unite(const Rect& a, const Rect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

} // namespace

X11Surface::X11Surface(std::shared_ptr<Connection> connection)
    : connection_(std::move(connection)), display_(connection_->display()) {
    const Connection::Hold hold(*connection_);
    Connection& c = *connection_;
    // The layer draws before the window is made: the copy and its GC are made on the root
    // window, whose depth and visual the window gets.
    gc_ = XCreateGC(display_, c.root(), 0, nullptr);
    // Copies between drawables would otherwise bring an event each from the server, which nothing
    // here needs.
    XSetGraphicsExposures(display_, gc_, False);
    // X allows no pixmap of size zero; setBounds replaces this one once a size is known.
    pixmap_ = XCreatePixmap(display_, c.root(), 1, 1, static_cast<unsigned>(c.depth()));
    draw_ = XftDrawCreate(display_, pixmap_, c.visual(), c.colormap());
}

// Xft's drawable goes before the pixmap it draws on, and the input context before its window. The
// entry in surfaces is a plain pointer to this object, so it has to go too.
X11Surface::~X11Surface() {
    const Connection::Hold hold(*connection_);
    if (saved_) XFreePixmap(display_, saved_);
    XftDrawDestroy(draw_);
    XFreePixmap(display_, pixmap_);
    XFreeGC(display_, gc_);
    if (inputContext_) XDestroyIC(inputContext_);
    if (window_) {
        connection_->surfaces.erase(window_);
        XDestroyWindow(display_, window_);
    }
    XFlush(display_);
}

// Cuts to the clip and to the surface, whose own corner is 0,0 wherever bounds_ lies on the
// screen. On a surface of 200 by 100, {-5, 10, 50, 120} with the clip {0, 0, 40, 200} becomes {0,
// 10, 40, 100}. Callers that have no clip pass the rectangle twice.
Rect X11Surface::cut(const Rect& rect, const Rect& clip) const {
    Rect r{std::max({rect.left, clip.left, 0}), std::max({rect.top, clip.top, 0}),
           std::min({rect.right, clip.right, bounds_.width()}),
           std::min({rect.bottom, clip.bottom, bounds_.height()})};
    return r.empty() ? Rect{} : r;
}

void X11Surface::noteDrawn(const Rect& rect) {
    dirty_ = unite(dirty_, rect);
}

void X11Surface::createLocked() {
    Connection& c = *connection_;
    XSetWindowAttributes attributes{};
    // No background: the server leaves an exposed part alone until it is copied from the
    // off-screen pixels, so nothing flickers.
    attributes.background_pixmap = None;
    // Keeps the window's pixels at the top left when it is resized; by default the server would
    // discard them.
    attributes.bit_gravity = NorthWestGravity;
    attributes.colormap = c.colormap();
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | StructureNotifyMask |
                            FocusChangeMask;
    // The size the server has for the window, as far as known; setBounds and configuredLocked
    // compare against it.
    windowSize_ = {std::max(1, bounds_.width()), std::max(1, bounds_.height())};
    window_ = XCreateWindow(
        display_, c.root(), bounds_.left, bounds_.top, static_cast<unsigned>(windowSize_.first),
        static_cast<unsigned>(windowSize_.second), 0, c.depth(), InputOutput, c.visual(),
        CWBackPixmap | CWBitGravity | CWColormap | CWEventMask, &attributes);
    // With this protocol the window manager sends a message when the user closes the window,
    // rather than cutting the program's connection.
    Atom protocols[] = {c.atoms().deleteWindow};
    XSetWMProtocols(display_, window_, protocols, 1);
    XWMHints* wm = XAllocWMHints();
    wm->flags = InputHint | StateHint;
    wm->input = True;
    wm->initial_state = NormalState;
    XSetWMHints(display_, window_, wm);
    XFree(wm);
    setIdentityLocked(c, window_);
    titleLocked();
    sizeHintsLocked();
    ownerHintsLocked();
    // Without an input method the context stays null, which the destructor allows for.
    if (c.inputMethod())
        inputContext_ =
            XCreateIC(c.inputMethod(), XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                      XNClientWindow, window_, XNFocusWindow, window_, nullptr);
    c.surfaces[window_] = this;
}

void X11Surface::sizeHintsLocked() {
    XSizeHints* hints = XAllocSizeHints();
    // The place and size are the program's own choice, which the window manager follows; a
    // dialog keeps the size its template gives it.
    hints->flags = USPosition | PPosition | PSize;
    hints->x = bounds_.left;
    hints->y = bounds_.top;
    hints->width = std::max(1, bounds_.width());
    hints->height = std::max(1, bounds_.height());
    // Equal minimum and maximum sizes are how a window manager is told that a window cannot be
    // resized.
    if (popup_) {
        hints->flags |= PMinSize | PMaxSize;
        hints->min_width = hints->max_width = hints->width;
        hints->min_height = hints->max_height = hints->height;
    }
    XSetWMNormalHints(display_, window_, hints);
    XFree(hints);
}

// An owner whose window is not made yet counts as none here, for the transient hint and the modal
// state alike.
void X11Surface::ownerHintsLocked() {
    const Atoms& atoms = connection_->atoms();
    const ::Window owner = owner_ ? owner_->window_ : 0;
    if (owner) XSetTransientForHint(display_, window_, owner);
    // An owned window (the help viewer) stays with its owner as a dialog does.
    const Atom type = popup_ || owner_ ? atoms.typeDialog : atoms.typeNormal;
    XChangeProperty(display_, window_, atoms.windowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&type), 1);
    if (!popup_) return;
    // A dialog or message box runs modally over its owner, and can be moved and closed
    // only: minimized alone it would leave its disabled owner behind.
    if (owner)
        XChangeProperty(display_, window_, atoms.state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&atoms.stateModal), 1);
    constexpr long kFunctions = 1, kDecorations = 2;    // which fields count
    constexpr long kMove = 4, kClose = 32;              // functions
    constexpr long kBorder = 2, kTitle = 8, kMenu = 16; // decorations
    // Flags, functions, decorations, input mode and status, in that order: 3, 36, 26, 0, 0. Xlib
    // takes 32-bit property values as longs, whatever the size of a long.
    const long motif[5] = {kFunctions | kDecorations, kMove | kClose, kBorder | kTitle | kMenu, 0,
                           0};
    XChangeProperty(display_, window_, atoms.motifHints, atoms.motifHints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(motif), 5);
}

void X11Surface::titleLocked() {
    // The layer's text is UTF-8: as it stands for window managers that read _NET_WM_NAME,
    // in the locale's encoding the ICCCM allows for those that read WM_NAME.
    std::string shown = utf8::wellFormed(title_);
    char* list[] = {shown.data()};
    XTextProperty name;
    // A negative result is a failure, and a positive one counts characters that could not be
    // converted; the text is still usable then, so it is set.
    if (Xutf8TextListToTextProperty(display_, list, 1, XStdICCTextStyle, &name) >= Success) {
        XSetWMName(display_, window_, &name);
        XFree(name.value);
    }
    XChangeProperty(display_, window_, connection_->atoms().name, connection_->atoms().utf8, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(shown.data()),
                    static_cast<int>(shown.size()));
}

// Pixels are lost only when the size changes; a mere move keeps them. A width or height of zero
// counts as 1, as X has no empty pixmaps or windows.
void X11Surface::setBounds(const Rect& screenBounds) {
    const Connection::Hold hold(*connection_);
    const Rect old = bounds_;
    bounds_ = screenBounds;
    const int width = std::max(1, bounds_.width()), height = std::max(1, bounds_.height());
    if (width != std::max(1, old.width()) || height != std::max(1, old.height())) {
        XFreePixmap(display_, pixmap_);
        pixmap_ = XCreatePixmap(display_, connection_->root(), static_cast<unsigned>(width),
                                static_cast<unsigned>(height),
                                static_cast<unsigned>(connection_->depth()));
        // draw_ still refers to the freed pixmap until this call, so nothing may be drawn with Xft
        // in between.
        XftDrawChange(draw_, pixmap_);
        fillLocked({0, 0, width, height}, kCleared);
        dirty_ = {0, 0, width, height};
    }
    if (!window_) return; // made at this place and size when first shown
    // The hints first, so that a dialog's new fixed size is allowed. Only what the layer
    // changed is asked of the server, so that a size the window manager chose is not
    // fought over.
    sizeHintsLocked();
    if (old.left != bounds_.left || old.top != bounds_.top)
        XMoveWindow(display_, window_, bounds_.left, bounds_.top);
    const std::pair size{width, height};
    // Compares with the last size asked for, not the current one. If a window of 300 by 200 is set
    // to 400 by 200 and at once back, the server may still report 300; comparing with that would
    // skip the second request and leave the window at 400.
    if (size != (asked_.empty() ? windowSize_ : asked_.back())) {
        XResizeWindow(display_, window_, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
        asked_.push_back(size);
    }
}

void X11Surface::setVisible(bool visible) {
    const Connection::Hold hold(*connection_);
    if (visible) {
        if (!window_) createLocked();
        XMapRaised(display_, window_);
    } else if (window_) {
        // Withdrawing also tells the window manager, which a plain unmap may not do for a
        // minimized window.
        XWithdrawWindow(display_, window_, connection_->screen());
        // From here on activate waits again until an expose shows that the window is back.
        viewable_ = false;
    }
    XFlush(display_);
}

// Before the window is made there is nothing to raise, and setVisible raises it as it maps it.
void X11Surface::raise() {
    const Connection::Hold hold(*connection_);
    if (window_) XRaiseWindow(display_, window_);
}

void X11Surface::activate() {
    const Connection::Hold hold(*connection_);
    // A window that does not show yet takes the focus once it does: the server refuses it
    // to a window that is not viewable.
    if (viewable_)
        focusLocked();
    else
        focusWanted_ = true;
}

void X11Surface::focusLocked() {
    focusWanted_ = false;
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    XFlush(display_);
}

void X11Surface::setTitle(std::string_view title) {
    const Connection::Hold hold(*connection_);
    title_ = title;
    if (window_) titleLocked();
}

// The owner is only borrowed: its window is read again whenever the hints are set, so it must
// still exist then.
void X11Surface::setOwner(const Surface* owner, bool popup) {
    const Connection::Hold hold(*connection_);
    owner_ = dynamic_cast<const X11Surface*>(owner);
    popup_ = popup;
    if (window_) ownerHintsLocked();
}

void X11Surface::fillLocked(const Rect& rect, Color color) {
    XSetForeground(display_, gc_, connection_->pixel(color));
    XFillRectangle(display_, pixmap_, gc_, rect.left, rect.top, static_cast<unsigned>(rect.width()),
                   static_cast<unsigned>(rect.height()));
}

// Stays in force on the shared GC until it is reset, so a caller has to remove it after drawing.
void X11Surface::clipGcLocked(const Rect& clip) {
    XRectangle r = xRect(clip);
    XSetClipRectangles(display_, gc_, 0, 0, &r, 1, Unsorted);
}

void X11Surface::fillRect(const Rect& rect, Color color, const Rect& clip) {
    const Rect r = cut(rect, clip);
    if (r.empty()) return;
    const Connection::Hold hold(*connection_);
    fillLocked(r, color);
    noteDrawn(r);
}

void X11Surface::drawText(int x, int y, std::string_view text, const Font& font, Color fg, Color bg,
                          bool opaque, const Rect& clip) {
    const auto* face = dynamic_cast<const XftFace*>(&font);
    if (!face || text.empty()) return;
    const FontMetrics& m = face->metrics();
    // Measured before the mutex is taken, as textWidth takes it itself for text beyond ASCII.
    const int width = face->textWidth(text);
    const Rect cell = cut({x, y, x + width, y + m.height}, clip);
    // The background fills just the cell, but strokes may reach past it, so this area is a widest
    // character larger on both sides: text 30 wide at 10 with a maximum of 12 covers 10 to 40 as
    // cell and -2 to 52 as ink, before cutting.
    const Rect ink = cut({x - m.maxCharWidth, y, x + width + m.maxCharWidth, y + m.height}, clip);
    if (ink.empty()) return;
    const Connection::Hold hold(*connection_);
    if (opaque && !cell.empty()) fillLocked(cell, bg);
    // Overhanging strokes (italics, a bold face's last letter) stay inside the clip.
    XRectangle r = xRect(ink);
    XftDrawSetClipRectangles(draw_, 0, 0, &r, 1);
    face->drawLocked(draw_, connection_->xftColor(fg), x, y, text);
    // The clip would otherwise limit the next text drawn through draw_.
    XftDrawSetClip(draw_, nullptr);
    noteDrawn(ink);
}

// Below the baseline, inside the text's cell.
void X11Surface::underline(int x, int y, int width, const Font& font, Color color,
                           const Rect& clip) {
    const FontMetrics& m = font.metrics();
    // With ascent 12 and height 15 the line is 13 below the top. A face with almost no descent
    // gets it on the cell's last row instead.
    const int line = y + std::min(m.ascent + 1, std::max(0, m.height - 1));
    fillRect({x, line, x + width, line + 1}, color, clip);
}

void X11Surface::drawFrame(const Rect& rect, Color color, const Rect& clip) {
    fillRect({rect.left, rect.top, rect.right, rect.top + 1}, color, clip);
    fillRect({rect.left, rect.bottom - 1, rect.right, rect.bottom}, color, clip);
    fillRect({rect.left, rect.top, rect.left + 1, rect.bottom}, color, clip);
    fillRect({rect.right - 1, rect.top, rect.right, rect.bottom}, color, clip);
}

void X11Surface::drawGlyph(const Rect& rect, Glyph glyph, Color fg, Color bg, const Rect& clip) {
    const Rect r = cut(rect, clip);
    if (r.empty()) return;
    const Connection::Hold hold(*connection_);
    clipGcLocked(r);
    // The painter gets the whole rectangle and the GC does the cutting, so a half-covered glyph
    // keeps its shape instead of shrinking into the visible part.
    GlyphPainter{display_, pixmap_, gc_, *connection_}.draw(rect, glyph, fg, bg);
    // Fills and copies use the same GC and must not inherit this clip.
    XSetClipMask(display_, gc_, None);
    noteDrawn(r);
}

// Moves pixels within the rectangle and leaves the uncovered strip as it was, for the caller to
// redraw. Scrolling {0, 0, 100, 100} by dy = -10 copies rows 10 to 100 onto rows 0 to 90, and rows
// 90 to 100 keep their old pixels.
void X11Surface::scroll(const Rect& rect, int dx, int dy, const Rect& clip) {
    // A clip that limits nothing, so the source is cut by the surface alone. The halves keep its
    // width at 2147483647, which still fits an int.
    const Rect source = cut(rect, {INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2});
    const Rect inside{std::max(clip.left, rect.left), std::max(clip.top, rect.top),
                      std::min(clip.right, rect.right), std::min(clip.bottom, rect.bottom)};
    const Rect target =
        cut({source.left + dx, source.top + dy, source.right + dx, source.bottom + dy}, inside);
    if (target.empty()) return;
    const Connection::Hold hold(*connection_);
    // Source and target may overlap, which the server handles as if the source were read first.
    XCopyArea(display_, pixmap_, pixmap_, gc_, target.left - dx, target.top - dy,
              static_cast<unsigned>(target.width()), static_cast<unsigned>(target.height()),
              target.left, target.top);
    noteDrawn(target);
}

// Holds one copy at a time: an earlier one is dropped without being put back, even when this call
// then returns false for an area off the surface.
bool X11Surface::savePixels(const Rect& rect) {
    restorePixels(false);
    const Rect r = cut(rect, rect);
    if (r.empty()) return false;
    const Connection::Hold hold(*connection_);
    saved_ = XCreatePixmap(display_, connection_->root(), static_cast<unsigned>(r.width()),
                           static_cast<unsigned>(r.height()),
                           static_cast<unsigned>(connection_->depth()));
    XCopyArea(display_, pixmap_, saved_, gc_, r.left, r.top, static_cast<unsigned>(r.width()),
              static_cast<unsigned>(r.height()), 0, 0);
    savedRect_ = r;
    return true;
}

void X11Surface::restorePixels(bool putBack) {
    const Connection::Hold hold(*connection_);
    if (!saved_) return;
    // A surface resized meanwhile holds other pixels: only what still lies on it comes back.
    const Rect r = cut(savedRect_, savedRect_);
    if (putBack && !r.empty()) {
        // The copy starts at savedRect_'s corner, so surface positions are shifted by it.
        XCopyArea(display_, saved_, pixmap_, gc_, r.left - savedRect_.left, r.top - savedRect_.top,
                  static_cast<unsigned>(r.width()), static_cast<unsigned>(r.height()), r.left,
                  r.top);
        noteDrawn(r);
    }
    XFreePixmap(display_, saved_);
    // Zero marks that nothing is saved, so neither a second call nor the destructor frees the
    // pixmap again.
    saved_ = 0;
    savedRect_ = {};
}

// The caret is not part of the pixmap, so copying its old place again is enough to wipe it. Both
// places are marked for that, and an empty rectangle hides the caret.
void X11Surface::setCaret(const Rect& rect) {
    const Connection::Hold hold(*connection_);
    noteDrawn(caret_);
    caret_ = cut(rect, rect);
    noteDrawn(caret_);
}

void X11Surface::copyLocked(const Rect& area) {
    const Rect r = cut(area, area);
    if (r.empty() || !window_) return;
    XCopyArea(display_, pixmap_, window_, gc_, r.left, r.top, static_cast<unsigned>(r.width()),
              static_cast<unsigned>(r.height()), r.left, r.top);
    // A copy that touches the caret overwrites part of it, so the whole caret is painted again on
    // the window, after the pixels.
    if (!caret_.empty() && !cut(caret_, r).empty()) {
        XSetForeground(display_, gc_, connection_->pixel(kCaret));
        XFillRectangle(display_, window_, gc_, caret_.left, caret_.top,
                       static_cast<unsigned>(caret_.width()),
                       static_cast<unsigned>(caret_.height()));
    }
}

void X11Surface::showLocked() {
    if (dirty_.empty()) return;
    copyLocked(dirty_);
    // Cleared even when there is no window to copy to: the pixmap has everything, and the first
    // expose brings it to the screen.
    dirty_ = {};
}

// Copies from the pixmap without asking the layer to draw, and leaves dirty_ alone, so that
// changes elsewhere still wait for showLocked.
void X11Surface::exposeLocked(const Rect& area) {
    // The first expose after mapping tells that the window shows.
    if (!viewable_) {
        viewable_ = true;
        if (focusWanted_) focusLocked();
    }
    copyLocked(area);
}

// Asks the server where the window lies on the root, because a window manager may have put it
// inside a frame, where its own position is relative to that frame. Gives the new corner only when
// it differs from bounds_, which then takes it and keeps its size.
std::optional<std::pair<int, int>> X11Surface::placedLocked() {
    int x = 0, y = 0;
    ::Window child;
    if (!XTranslateCoordinates(display_, window_, connection_->root(), 0, 0, &x, &y, &child) ||
        (x == bounds_.left && y == bounds_.top))
        return std::nullopt;
    bounds_ = {x, y, x + bounds_.width(), y + bounds_.height()};
    return std::pair{x, y};
}

void X11Surface::unmappedLocked() {
    viewable_ = false;
}

// True only when the window has taken a size that was not asked for and that differs from bounds_,
// which this method leaves as it is.
bool X11Surface::configuredLocked(int width, int height) {
    const std::pair size{width, height};
    const auto answered = std::find(asked_.begin(), asked_.end(), size);
    if (answered != asked_.end()) {
        // The answer to a request of ours; what was asked before it is replaced.
        asked_.erase(asked_.begin(), answered + 1);
        windowSize_ = size;
        return false;
    }
    // A move, also one carried out before a resize still to come, keeps the size.
    if (size == windowSize_) return false;
    // The size was chosen elsewhere, so setBounds has to compare its next one with this and not
    // with an older request.
    asked_.clear();
    windowSize_ = size;
    return size != std::pair{std::max(1, bounds_.width()), std::max(1, bounds_.height())};
}

} // namespace platform::x11
