// The text display's surface: character cells instead of pixels. Every font there is one
// cell, so a character belongs to the cell its top-left pixel falls in, and a frame is read
// off the cells without looking at pixels. Each row of cells keeps the characters that start
// in it, ordered by their pixel, because the window system also draws at positions that are
// not whole cells (dialog units, one-pixel borders): a fill, a frame or a scroll then clears
// and moves exactly the characters whose pixel it covers, and a frame's lines are the same
// as read off a surface of pixels. Colours and underlines are not kept: a frame has none.
#pragma once

#include "platform/driver.h"

#include <functional>
#include <string>
#include <vector>

namespace platform::drivers {

class CellSurface final : public Surface {
  public:
    CellSurface(int cellWidth, int cellHeight, std::function<void(CellSurface*)> onDestroy = {});
    ~CellSurface() override;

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
    void setCaret(const Rect&) override {}
    void setClientArea(const Rect& client) override { client_ = client; }
    void setVerticalScroll(int max, int pos) override {
        verticalMax_ = max;
        verticalPos_ = pos;
    }

    const Rect& bounds() const { return bounds_; }
    const Rect& clientArea() const { return client_; }
    // Where the window's content ends, in surface pixels: as far below the client area's top
    // as its vertical scroll bar reaches past its position, else the client area's bottom.
    int contentBottom() const {
        return verticalMax_ > 0 ? client_.top + verticalMax_ - verticalPos_ : client_.bottom;
    }
    // Whether any character but a blank starts in the area.
    bool holdsText(const Rect& area) const;
    bool visible() const { return visible_; }
    // Drawn on inside the client area since the last call of takeDrawn.
    bool takeDrawn();
    // The area as lines of cells counted from its top-left, each character in the cell where
    // it starts (of two there, the one lower down, then further right); trailing blanks cut.
    std::vector<std::string> lines(const Rect& area) const;

  private:
    // A character and the pixel where its cell starts; a row keeps them ordered by x, then y.
    struct Mark {
        int x, y;
        char32_t c;
        bool operator<(const Mark& other) const { return x != other.x ? x < other.x : y < other.y; }
    };
    using Row = std::vector<Mark>;

    // The rows of cells that the pixel rows of r (cut to the surface) touch: [first, last).
    std::pair<int, int> rowsOf(const Rect& r) const;
    Rect cut(const Rect& rect, const Rect& clip) const;
    // Removes the characters whose pixel lies in r (already cut to the surface).
    void clear(const Rect& r);
    void put(std::vector<Mark>& marks);
    void noteDrawn(const Rect& drawnArea);

    int cellWidth_, cellHeight_;
    std::function<void(CellSurface*)> onDestroy_;
    Rect bounds_, client_;
    int verticalMax_ = 0, verticalPos_ = 0;
    bool visible_ = false;
    bool drawn_ = false;
    std::vector<Row> rows_;
};

} // namespace platform::drivers
