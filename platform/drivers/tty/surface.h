// A top-level window's surface on the terminal: the window system's pixels drawn into the
// surface's cells, under the scene's lock; the driver's thread shows them on flush.
#pragma once

#include "platform/drivers/tty/scene.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform::tty {

class TtySurface final : public Surface {
  public:
    explicit TtySurface(std::shared_ptr<Scene> scene);
    ~TtySurface() override;
    TtySurface(const TtySurface&) = delete;
    TtySurface& operator=(const TtySurface&) = delete;

    void setBounds(const Rect& screenBounds) override;
    void setVisible(bool visible) override;
    void raise() override;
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
    void setOwner(const Surface* owner, bool popup) override {
        applicationWindow_ = !owner && !popup;
    }
    bool savePixels(const Rect& rect) override;
    void restorePixels(bool putBack) override;

  private:
    // The cells a drawing call may change: those of clip on the surface. Lock held.
    CellRect clipCells(const Rect& clip) const;
    void put(int column, int row, const CellRect& allowed, uint32_t symbol, uint8_t fg);

    std::shared_ptr<Scene> scene_;
    SurfaceCells cells_;
    // The last frame drawn, while nothing else has been drawn since: the window system
    // draws a thick border as frames each one pixel inside the one before, which on the
    // terminal are one line of cells.
    std::optional<Rect> lastFrame_;
    Color lastFrameColor_ = 0;
    // Neither owned nor a popup: a window whose title may name the terminal.
    bool applicationWindow_ = true;
    // Where the last frame put its brackets, when it was one row low.
    std::optional<CellRect> lastBrackets_;
    // What savePixels kept: the cells of saved_, row by row.
    CellRect saved_;
    std::vector<Cell> savedCells_;
};

} // namespace platform::tty
