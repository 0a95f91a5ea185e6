// A surface kept in memory: a colour, a text mark and an underline flag per pixel. Each drawn
// character is remembered at the pixel where its cell starts, so that what was drawn can be
// read back as text at pixel positions (tests) or laid out as lines of characters (the text
// driver).
#pragma once

#include "platform/driver.h"

#include <functional>
#include <string>
#include <vector>

namespace platform::drivers {

// Fonts of character cells: every character is width x height pixels.
class CellFont final : public Font {
  public:
    CellFont(int width, int height, int weight, bool fixedPitch);
    const FontMetrics& metrics() const override { return metrics_; }
    int textWidth(std::string_view text) const override;

  private:
    FontMetrics metrics_;
};

// The character a glyph leaves in its cell, 0 for none (a bare track).
char glyphMark(Glyph glyph);

class PixelSurface final : public Surface {
  public:
    explicit PixelSurface(std::function<void(PixelSurface*)> onDestroy = {});
    ~PixelSurface() override;

    void setBounds(const Rect& screenBounds) override;
    void setVisible(bool visible) override { visible_ = visible; }
    void raise() override {}
    void fillRect(const Rect& rect, Color color, const Rect& clip) override;
    void drawText(int x, int y, std::string_view text, const Font& font, Color fg, Color bg,
                  bool opaque, const Rect& clip) override;
    void underline(int x, int y, int width, const Font& font, Color color,
                   const Rect& clip) override;
    void drawFrame(const Rect& rect, Color color, const Rect& clip) override;
    void drawGlyph(const Rect& rect, Glyph glyph, Color fg, Color bg, const Rect& clip) override;
    void scroll(const Rect& rect, int dx, int dy, const Rect& clip) override;
    void setCaret(const Rect& rect) override { caret_ = rect; }
    void setClientArea(const Rect& client) override { client_ = client; }
    bool savePixels(const Rect& rect) override;
    void restorePixels(bool putBack) override;

    const Rect& bounds() const { return bounds_; }
    const Rect& clientArea() const { return client_; }
    const Rect& caret() const { return caret_; }
    bool visible() const { return visible_; }
    // Drawn on inside the client area since the last call of takeDrawn.
    bool takeDrawn();
    // The characters whose cells start at (x, y) and follow one another from there.
    std::string textAt(int x, int y) const;
    Color colorAt(int x, int y) const;
    char32_t markAt(int x, int y) const;
    // Whether an underline was drawn under the character whose cell starts at (x, y).
    bool underlinedAt(int x, int y) const;
    // The area as lines of cells of cellWidth x cellHeight pixels, each character in the
    // cell where its own cell starts; trailing blanks cut.
    std::vector<std::string> lines(const Rect& area, int cellWidth, int cellHeight) const;

  private:
    bool inside(int x, int y) const;
    size_t at(int x, int y) const;
    Rect cut(const Rect& rect, const Rect& clip) const;
    void noteDrawn(const Rect& drawnArea);

    std::function<void(PixelSurface*)> onDestroy_;
    Rect bounds_, client_, caret_;
    bool visible_ = false;
    bool drawn_ = false;
    std::vector<Color> colors_;
    std::vector<char32_t> marks_;  // character starting at the pixel, 0 none
    std::vector<uint8_t> widths_;  // its cell width
    std::vector<bool> underlined_; // under the character starting at the pixel, with marks_

    // What savePixels kept: the pixels of saved_, row by row.
    struct Pixel {
        Color color;
        char32_t mark;
        uint8_t width;
        bool underlined;
    };
    Rect saved_;
    std::vector<Pixel> savedPixels_;
};

} // namespace platform::drivers
