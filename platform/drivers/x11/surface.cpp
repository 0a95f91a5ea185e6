#include "platform/drivers/x11/surface.h"

#include "platform/common/utf8.h"
#include "platform/drivers/x11/fonts.h"
#include "platform/drivers/x11/glyphs.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <climits>

namespace platform::x11 {

namespace {

constexpr Color kCleared = 0xFFFFFF;
constexpr Color kCaret = 0x000000;

XRectangle xRect(const Rect& r) {
    return {static_cast<short>(r.left), static_cast<short>(r.top),
            static_cast<unsigned short>(r.width()), static_cast<unsigned short>(r.height())};
}

Rect unite(const Rect& a, const Rect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

} // namespace

X11Surface::X11Surface(std::shared_ptr<Connection> connection)
    : connection_(std::move(connection)), display_(connection_->display()) {
    std::lock_guard lock(connection_->mutex);
    Connection& c = *connection_;
    XSetWindowAttributes attributes{};
    // No background: the server leaves an exposed part alone until it is copied from the
    // off-screen pixels, so nothing flickers.
    attributes.background_pixmap = None;
    attributes.bit_gravity = NorthWestGravity;
    attributes.colormap = c.colormap();
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | StructureNotifyMask |
                            FocusChangeMask;
    window_ = XCreateWindow(display_, c.root(), 0, 0, 1, 1, 0, c.depth(), InputOutput, c.visual(),
                            CWBackPixmap | CWBitGravity | CWColormap | CWEventMask, &attributes);
    Atom protocols[] = {c.atoms().deleteWindow};
    XSetWMProtocols(display_, window_, protocols, 1);
    XClassHint hint{const_cast<char*>("quorvan"), const_cast<char*>("Quorvan")};
    XSetClassHint(display_, window_, &hint);
    gc_ = XCreateGC(display_, window_, 0, nullptr);
    XSetGraphicsExposures(display_, gc_, False);
    pixmap_ = XCreatePixmap(display_, window_, 1, 1, static_cast<unsigned>(c.depth()));
    draw_ = XftDrawCreate(display_, pixmap_, c.visual(), c.colormap());
    c.surfaces[window_] = this;
}

X11Surface::~X11Surface() {
    std::lock_guard lock(connection_->mutex);
    connection_->surfaces.erase(window_);
    if (saved_) XFreePixmap(display_, saved_);
    XftDrawDestroy(draw_);
    XFreePixmap(display_, pixmap_);
    XFreeGC(display_, gc_);
    XDestroyWindow(display_, window_);
    XFlush(display_);
}

Rect X11Surface::cut(const Rect& rect, const Rect& clip) const {
    Rect r{std::max({rect.left, clip.left, 0}), std::max({rect.top, clip.top, 0}),
           std::min({rect.right, clip.right, bounds_.width()}),
           std::min({rect.bottom, clip.bottom, bounds_.height()})};
    return r.empty() ? Rect{} : r;
}

void X11Surface::noteDrawn(const Rect& rect) {
    dirty_ = unite(dirty_, rect);
}

void X11Surface::sizeHintsLocked() {
    XSizeHints* hints = XAllocSizeHints();
    // The program's position and size, which the window manager may follow; a dialog keeps
    // the size its template gives it.
    hints->flags = PPosition | PSize;
    hints->x = bounds_.left;
    hints->y = bounds_.top;
    hints->width = std::max(1, bounds_.width());
    hints->height = std::max(1, bounds_.height());
    if (fixedSize_) {
        hints->flags |= PMinSize | PMaxSize;
        hints->min_width = hints->max_width = hints->width;
        hints->min_height = hints->max_height = hints->height;
    }
    XSetWMNormalHints(display_, window_, hints);
    XFree(hints);
}

void X11Surface::setBounds(const Rect& screenBounds) {
    std::lock_guard lock(connection_->mutex);
    const Rect old = bounds_;
    bounds_ = screenBounds;
    const int width = std::max(1, bounds_.width()), height = std::max(1, bounds_.height());
    if (width != std::max(1, old.width()) || height != std::max(1, old.height())) {
        XFreePixmap(display_, pixmap_);
        pixmap_ = XCreatePixmap(display_, window_, static_cast<unsigned>(width),
                                static_cast<unsigned>(height),
                                static_cast<unsigned>(connection_->depth()));
        XftDrawChange(draw_, pixmap_);
        fillLocked({0, 0, width, height}, kCleared);
        dirty_ = {0, 0, width, height};
    }
    // Only what the layer changed is asked of the server, so that a size or place the
    // window manager chose is not fought over.
    if (!placed_ || old.left != bounds_.left || old.top != bounds_.top)
        XMoveWindow(display_, window_, bounds_.left, bounds_.top);
    if (width != windowWidth_ || height != windowHeight_) {
        resizeSerial_ = NextRequest(display_);
        XResizeWindow(display_, window_, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
        windowWidth_ = width;
        windowHeight_ = height;
    }
    placed_ = true;
    sizeHintsLocked();
}

void X11Surface::setVisible(bool visible) {
    std::lock_guard lock(connection_->mutex);
    if (visible)
        XMapRaised(display_, window_);
    else
        XWithdrawWindow(display_, window_, connection_->screen());
    XFlush(display_);
}

void X11Surface::raise() {
    std::lock_guard lock(connection_->mutex);
    XRaiseWindow(display_, window_);
}

void X11Surface::setTitle(std::string_view title) {
    std::lock_guard lock(connection_->mutex);
    const std::string latin1(title);
    XStoreName(display_, window_, latin1.c_str());
    const std::string utf8 = utf8FromLatin1(title);
    XChangeProperty(display_, window_, connection_->atoms().name, connection_->atoms().utf8, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(utf8.data()),
                    static_cast<int>(utf8.size()));
}

void X11Surface::setOwner(const Surface* owner, bool popup) {
    std::lock_guard lock(connection_->mutex);
    const auto* ownerSurface = dynamic_cast<const X11Surface*>(owner);
    fixedSize_ = popup;
    if (ownerSurface) XSetTransientForHint(display_, window_, ownerSurface->window_);
    const Atoms& atoms = connection_->atoms();
    // An owned window (the help viewer) stays with its owner as a dialog does.
    const Atom type = popup || ownerSurface ? atoms.typeDialog : atoms.typeNormal;
    XChangeProperty(display_, window_, atoms.windowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&type), 1);
}

void X11Surface::fillLocked(const Rect& rect, Color color) {
    XSetForeground(display_, gc_, connection_->pixel(color));
    XFillRectangle(display_, pixmap_, gc_, rect.left, rect.top, static_cast<unsigned>(rect.width()),
                   static_cast<unsigned>(rect.height()));
}

void X11Surface::clipGcLocked(const Rect& clip) {
    XRectangle r = xRect(clip);
    XSetClipRectangles(display_, gc_, 0, 0, &r, 1, Unsorted);
}

void X11Surface::fillRect(const Rect& rect, Color color, const Rect& clip) {
    const Rect r = cut(rect, clip);
    if (r.empty()) return;
    std::lock_guard lock(connection_->mutex);
    fillLocked(r, color);
    noteDrawn(r);
}

void X11Surface::drawText(int x, int y, std::string_view text, const Font& font, Color fg, Color bg,
                          bool opaque, const Rect& clip) {
    const auto* face = dynamic_cast<const XftFace*>(&font);
    if (!face || text.empty()) return;
    const FontMetrics& m = face->metrics();
    const int width = face->textWidth(text);
    const Rect cell = cut({x, y, x + width, y + m.height}, clip);
    const Rect ink = cut({x - m.maxCharWidth, y, x + width + m.maxCharWidth, y + m.height}, clip);
    if (ink.empty()) return;
    std::lock_guard lock(connection_->mutex);
    if (opaque && !cell.empty()) fillLocked(cell, bg);
    // Overhanging strokes (italics, a bold face's last letter) stay inside the clip.
    XRectangle r = xRect(ink);
    XftDrawSetClipRectangles(draw_, 0, 0, &r, 1);
    const std::string shown = utf8::wellFormed(text);
    XftDrawStringUtf8(draw_, &connection_->xftColor(fg), face->font(), x, y + m.ascent,
                      reinterpret_cast<const FcChar8*>(shown.data()),
                      static_cast<int>(shown.size()));
    XftDrawSetClip(draw_, nullptr);
    noteDrawn(ink);
}

// Below the baseline, inside the text's cell.
void X11Surface::underline(int x, int y, int width, const Font& font, Color color,
                           const Rect& clip) {
    const FontMetrics& m = font.metrics();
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
    std::lock_guard lock(connection_->mutex);
    clipGcLocked(r);
    GlyphPainter{display_, pixmap_, gc_, *connection_}.draw(rect, glyph, fg, bg);
    XSetClipMask(display_, gc_, None);
    noteDrawn(r);
}

void X11Surface::scroll(const Rect& rect, int dx, int dy, const Rect& clip) {
    const Rect source = cut(rect, {INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2});
    const Rect inside{std::max(clip.left, rect.left), std::max(clip.top, rect.top),
                      std::min(clip.right, rect.right), std::min(clip.bottom, rect.bottom)};
    const Rect target =
        cut({source.left + dx, source.top + dy, source.right + dx, source.bottom + dy}, inside);
    if (target.empty()) return;
    std::lock_guard lock(connection_->mutex);
    XCopyArea(display_, pixmap_, pixmap_, gc_, target.left - dx, target.top - dy,
              static_cast<unsigned>(target.width()), static_cast<unsigned>(target.height()),
              target.left, target.top);
    noteDrawn(target);
}

bool X11Surface::savePixels(const Rect& rect) {
    restorePixels(false);
    const Rect r = cut(rect, rect);
    if (r.empty()) return false;
    std::lock_guard lock(connection_->mutex);
    saved_ = XCreatePixmap(display_, window_, static_cast<unsigned>(r.width()),
                           static_cast<unsigned>(r.height()),
                           static_cast<unsigned>(connection_->depth()));
    XCopyArea(display_, pixmap_, saved_, gc_, r.left, r.top, static_cast<unsigned>(r.width()),
              static_cast<unsigned>(r.height()), 0, 0);
    savedRect_ = r;
    return true;
}

void X11Surface::restorePixels(bool putBack) {
    std::lock_guard lock(connection_->mutex);
    if (!saved_) return;
    // A surface resized meanwhile holds other pixels: only what still lies on it comes back.
    const Rect r = cut(savedRect_, savedRect_);
    if (putBack && !r.empty()) {
        XCopyArea(display_, saved_, pixmap_, gc_, r.left - savedRect_.left, r.top - savedRect_.top,
                  static_cast<unsigned>(r.width()), static_cast<unsigned>(r.height()), r.left,
                  r.top);
        noteDrawn(r);
    }
    XFreePixmap(display_, saved_);
    saved_ = 0;
    savedRect_ = {};
}

void X11Surface::setCaret(const Rect& rect) {
    std::lock_guard lock(connection_->mutex);
    noteDrawn(caret_);
    caret_ = cut(rect, rect);
    noteDrawn(caret_);
}

void X11Surface::copyLocked(const Rect& area) {
    const Rect r = cut(area, area);
    if (r.empty()) return;
    XCopyArea(display_, pixmap_, window_, gc_, r.left, r.top, static_cast<unsigned>(r.width()),
              static_cast<unsigned>(r.height()), r.left, r.top);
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
    dirty_ = {};
}

void X11Surface::exposeLocked(const Rect& area) {
    copyLocked(area);
}

bool X11Surface::configuredLocked(unsigned long serial, int width, int height) {
    // A report from before the layer's last resize tells of a size already replaced.
    if (serial < resizeSerial_) return false;
    if (width == windowWidth_ && height == windowHeight_) return false;
    windowWidth_ = width;
    windowHeight_ = height;
    return width != std::max(1, bounds_.width()) || height != std::max(1, bounds_.height());
}

} // namespace platform::x11
