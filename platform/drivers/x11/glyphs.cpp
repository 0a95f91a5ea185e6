/*
 * Paints the marks of controls with plain Xlib fills, lines and polygons. The entry point picks
 * the parts for a glyph: a raised button with an arrow on it, a raised thumb, a flat track or a
 * cross. Light and dark edges are derived from the background colour, so the marks follow whatever
 * colours the caller passes. The GC is shared with the caller: its foreground is set before each
 * drawing step, and the line width is put back after use.
 */
#include "platform/drivers/x11/glyphs.h"

#include <algorithm>

namespace platform::x11 {

namespace {

// A colour moved towards white (amount > 0) or black (amount < 0), in 256ths.
Color shade(Color color, int amount) {
    // Works on the three low bytes alike, so the order of the channels does not matter. Amount 128
    // takes a channel of 100 to 100 + 155 * 128 / 256 = 177; amount -110 takes 200 to 200 - 85 =
    // 115.
    Color out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int channel = static_cast<int>((color >> shift) & 0xFF);
        const int moved = amount > 0 ? channel + (255 - channel) * amount / 256
                                     : channel + channel * amount / 256;
        out |= static_cast<Color>(std::clamp(moved, 0, 255)) << shift;
    }
    return out;
}

} // namespace

void GlyphPainter::fill(const Rect& rect, Color color) {
    // The casts to unsigned below would turn a negative width or height into a huge one.
    if (rect.empty()) return;
    XSetForeground(display, gc, connection.pixel(color));
    XFillRectangle(display, target, gc, rect.left, rect.top, static_cast<unsigned>(rect.width()),
                   static_cast<unsigned>(rect.height()));
}

// The order decides the corners: the dark edges come last and cover the ends of the light ones at
// the bottom left and top right.
void GlyphPainter::raised(const Rect& r, Color face) {
    fill(r, face);
    const Color light = shade(face, 200), dark = shade(face, -110);
    fill({r.left, r.top, r.right, r.top + 1}, light);
    fill({r.left, r.top, r.left + 1, r.bottom}, light);
    fill({r.left, r.bottom - 1, r.right, r.bottom}, dark);
    fill({r.right - 1, r.top, r.right, r.bottom}, dark);
}

void GlyphPainter::arrow(const Rect& r, Glyph glyph, Color color) {
    // In a 17 by 17 button side is 5 and half is 3, so an upward arrow has its base from cx - 3 to
    // cx + 3 at cy + 1 and its tip at cy - 2. The minimum keeps a mark visible in a tiny button.
    const int side = std::max(2, std::min(r.width(), r.height()) / 3);
    const int cx = r.left + r.width() / 2, cy = r.top + r.height() / 2;
    const int half = side / 2 + 1;
    XPoint points[3];
    switch (glyph) {
    case Glyph::ArrowUp:
        points[0] = {static_cast<short>(cx - half), static_cast<short>(cy + half / 2)};
        points[1] = {static_cast<short>(cx + half), static_cast<short>(cy + half / 2)};
        points[2] = {static_cast<short>(cx), static_cast<short>(cy - half / 2 - 1)};
        break;
    case Glyph::ArrowDown:
        points[0] = {static_cast<short>(cx - half), static_cast<short>(cy - half / 2)};
        points[1] = {static_cast<short>(cx + half), static_cast<short>(cy - half / 2)};
        points[2] = {static_cast<short>(cx), static_cast<short>(cy + half / 2 + 1)};
        break;
    case Glyph::ArrowLeft:
        points[0] = {static_cast<short>(cx + half / 2), static_cast<short>(cy - half)};
        points[1] = {static_cast<short>(cx + half / 2), static_cast<short>(cy + half)};
        points[2] = {static_cast<short>(cx - half / 2 - 1), static_cast<short>(cy)};
        break;
    // The right arrow; draw passes no other glyph here.
    default:
        points[0] = {static_cast<short>(cx - half / 2), static_cast<short>(cy - half)};
        points[1] = {static_cast<short>(cx - half / 2), static_cast<short>(cy + half)};
        points[2] = {static_cast<short>(cx + half / 2 + 1), static_cast<short>(cy)};
        break;
    }
    XSetForeground(display, gc, connection.pixel(color));
    XFillPolygon(display, target, gc, points, 3, Convex, CoordModeOrigin);
}

void GlyphPainter::draw(const Rect& r, Glyph glyph, Color fg, Color bg) {
    switch (glyph) {
    case Glyph::ArrowUp:
    case Glyph::ArrowDown:
    case Glyph::ArrowLeft:
    case Glyph::ArrowRight:
        raised(r, bg);
        arrow(r, glyph, fg);
        break;
    case Glyph::ScrollTrack:
        fill(r, shade(bg, 128));
        break;
    case Glyph::ScrollThumb:
        raised(r, bg);
        break;
    case Glyph::Close: {
        fill(r, bg);
        // In a 16 by 16 box the inset is 4, and the first stroke runs from 4,4 to 11,11, since
        // right and bottom lie one past the last pixel.
        const int inset = std::max(3, std::min(r.width(), r.height()) / 4);
        XSetForeground(display, gc, connection.pixel(fg));
        XSetLineAttributes(display, gc, 2, LineSolid, CapButt, JoinMiter);
        XDrawLine(display, target, gc, r.left + inset, r.top + inset, r.right - inset - 1,
                  r.bottom - inset - 1);
        XDrawLine(display, target, gc, r.right - inset - 1, r.top + inset, r.left + inset,
                  r.bottom - inset - 1);
        // Back to width 0, a new GC's default, so that the caller's later lines are not drawn
        // thick.
        XSetLineAttributes(display, gc, 0, LineSolid, CapButt, JoinMiter);
        break;
    }
    }
}

} // namespace platform::x11
