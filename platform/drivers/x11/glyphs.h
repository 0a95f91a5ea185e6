// The marks of the layer's own controls drawn as a desktop draws them: arrows on raised
// buttons, a light scroll track, a raised thumb, a cross for the close box.
#pragma once

#include "platform/drivers/x11/connection.h"

namespace platform::x11 {

// Draws on a drawable through a GC whose clip the caller has set; the mutex is held.
struct GlyphPainter {
    Display* display;
    Drawable target;
    GC gc;
    Connection& connection;

    void draw(const Rect& rect, Glyph glyph, Color fg, Color bg);

  private:
    void fill(const Rect& rect, Color color);
    void raised(const Rect& rect, Color face);
    void arrow(const Rect& rect, Glyph glyph, Color color);
};

} // namespace platform::x11
