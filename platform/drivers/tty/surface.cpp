#include "platform/drivers/tty/surface.h"

#include "platform/drivers/tty/fonts.h"
#include "platform/drivers/tty/palette.h"

#include <algorithm>

namespace platform::tty {

namespace {

using Guard = std::lock_guard<std::mutex>;

// Bytes the terminal shows as themselves; the rest stand as '?', since the layer's 8-bit
// text has no one character set a terminal could be told of.
uint16_t shown(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x7F ? byte : '?';
}

// Whole cells for a move in pixels, to the nearest cell.
int cellsFor(int pixels) {
    return pixels >= 0 ? (pixels + kCellSize / 2) / kCellSize
                       : -((-pixels + kCellSize / 2) / kCellSize);
}

} // namespace

TtySurface::TtySurface(std::shared_ptr<Scene> scene) : scene_(std::move(scene)) {
    Guard lock(scene_->mutex);
    scene_->surfaces.push_back(&cells_);
}

TtySurface::~TtySurface() {
    Guard lock(scene_->mutex);
    std::erase(scene_->surfaces, &cells_);
    if (scene_->titleHolder == &cells_) scene_->titleHolder = nullptr;
    scene_->changed = true;
}

void TtySurface::setTitle(std::string_view title) {
    Guard lock(scene_->mutex);
    if (!applicationWindow_ || title.empty() ||
        (scene_->titleHolder && scene_->titleHolder != &cells_))
        return;
    scene_->titleHolder = &cells_;
    if (scene_->title == title) return;
    scene_->title = title;
    scene_->titleChanged = true;
}

void TtySurface::setBounds(const Rect& screenBounds) {
    Guard lock(scene_->mutex);
    lastFrame_.reset();
    const bool resized = screenBounds.width() != cells_.bounds.width() ||
                         screenBounds.height() != cells_.bounds.height();
    cells_.bounds = screenBounds;
    if (resized) {
        const CellRect size = cellsOf({0, 0, screenBounds.width(), screenBounds.height()});
        cells_.grid.resize(size.width(), size.height(), blankCell());
        cells_.caret.reset();
        saved_ = {};
        savedCells_.clear();
    }
    scene_->changed = true;
}

void TtySurface::setVisible(bool visible) {
    Guard lock(scene_->mutex);
    cells_.visible = visible;
    scene_->changed = true;
}

void TtySurface::raise() {
    Guard lock(scene_->mutex);
    std::erase(scene_->surfaces, &cells_);
    scene_->surfaces.push_back(&cells_);
    scene_->changed = true;
}

CellRect TtySurface::clipCells(const Rect& clip) const {
    return intersect(cellsOf(clip), cells_.grid.area());
}

void TtySurface::fillRect(const Rect& rect, Color color, const Rect& clip) {
    Guard lock(scene_->mutex);
    lastFrame_.reset();
    const CellRect area = intersect(cellsOf(rect), clipCells(clip));
    Cell fill = blankCell();
    fill.background = nearestColor(color);
    for (int row = area.top; row < area.bottom; ++row)
        for (int column = area.left; column < area.right; ++column)
            cells_.grid.at(column, row) = fill;
    scene_->changed = true;
}

void TtySurface::drawText(int x, int y, std::string_view text, const Font& font, Color fg, Color bg,
                          bool opaque, const Rect& clip) {
    Guard lock(scene_->mutex);
    lastFrame_.reset();
    const CellRect allowed = clipCells(clip);
    const auto* cellFont = dynamic_cast<const TtyFont*>(&font);
    uint8_t style = 0;
    if (cellFont && cellFont->bold()) style |= Bold;
    if (cellFont && cellFont->underlined()) style |= Underline;
    const int row = cellOf(y);
    const int first = cellOf(x);
    const uint8_t ink = nearestColor(fg), paper = nearestColor(bg);
    for (size_t i = 0; i < text.size(); ++i) {
        const int column = first + static_cast<int>(i);
        // Across, a character is kept when its own pixels reach into the clip, so that text
        // cut at a control's edge leaves the cell beyond it (a scroll bar, a frame) alone.
        const int left = x + static_cast<int>(i) * kCellSize;
        if (!allowed.contains(column, row) || left >= clip.right || left + kCellSize <= clip.left)
            continue;
        Cell& cell = cells_.grid.at(column, row);
        cell.symbol = shown(text[i]);
        cell.foreground = ink;
        cell.style = style;
        if (opaque) cell.background = paper;
    }
    scene_->changed = true;
}

void TtySurface::underline(int x, int y, int width, const Font&, Color, const Rect& clip) {
    Guard lock(scene_->mutex);
    lastFrame_.reset();
    const CellRect area =
        intersect(cellsOf({x, y, x + std::max(1, width), y + 1}), clipCells(clip));
    for (int column = area.left; column < area.right; ++column)
        cells_.grid.at(column, area.top).style |= Underline;
    scene_->changed = true;
}

void TtySurface::put(int column, int row, const CellRect& allowed, uint16_t symbol, uint8_t fg) {
    if (!allowed.contains(column, row)) return;
    Cell& cell = cells_.grid.at(column, row);
    cell.symbol = symbol;
    cell.foreground = fg;
    cell.style = 0;
}

void TtySurface::drawFrame(const Rect& rect, Color color, const Rect& clip) {
    Guard lock(scene_->mutex);
    const bool thickening = lastFrame_ && color == lastFrameColor_ &&
                            rect.left == lastFrame_->left + 1 && rect.top == lastFrame_->top + 1 &&
                            rect.right == lastFrame_->right - 1 &&
                            rect.bottom == lastFrame_->bottom - 1;
    if (!thickening) lastFrameColor_ = color;
    lastFrame_ = rect;
    if (thickening) {
        // A heavy border (a default button's) on one row: its brackets become angle
        // brackets, "<  OK  >", in bold; a box's lines stay as they are.
        if (lastBrackets_) {
            const int row = lastBrackets_->top;
            for (const auto& [column, symbol] :
                 {std::pair{lastBrackets_->left, '<'}, std::pair{lastBrackets_->right - 1, '>'}}) {
                Cell& cell = cells_.grid.at(column, row);
                cell.symbol = static_cast<uint16_t>(symbol);
                cell.style = Bold;
            }
            lastBrackets_.reset();
            scene_->changed = true;
        }
        return;
    }
    lastBrackets_.reset();
    const CellRect allowed = clipCells(clip);
    const CellRect box = cellsOf(rect);
    const uint8_t ink = nearestColor(color);
    scene_->changed = true;
    if (box.height() < 3 || box.width() < 3) {
        // Too low for lines above and below the text inside: brackets at both ends of the
        // row that holds the text (a button's label, drawn before its frame, may sit on its
        // second row), when both cells are free, so that they hide nothing the control drew.
        // A border drawn before the text of its window (a field's) gets none: the window's
        // paint would cover one bracket and could leave the other alone.
        const auto holdsText = [&](int r) {
            for (int column = box.left + 1; column < box.right - 1; ++column)
                if (allowed.contains(column, r) && cells_.grid.at(column, r).symbol != ' ')
                    return true;
            return false;
        };
        int row = box.top;
        while (row < box.bottom && !holdsText(row))
            ++row;
        if (row == box.bottom) return;
        const auto freeCell = [&](int column) {
            return allowed.contains(column, row) && cells_.grid.at(column, row).symbol == ' ';
        };
        if (box.width() >= 2 && freeCell(box.left) && freeCell(box.right - 1)) {
            put(box.left, row, allowed, '[', ink);
            put(box.right - 1, row, allowed, ']', ink);
            lastBrackets_ = CellRect{box.left, row, box.right, row + 1};
            return;
        }
        // No room for brackets (a list's item fills its row from the first cell): the text
        // is underlined instead, from its first character to its last.
        const auto holdsCharacter = [&](int column) {
            return allowed.contains(column, row) && cells_.grid.at(column, row).symbol != ' ';
        };
        int first = box.left, last = box.right - 1;
        while (!holdsCharacter(first))
            ++first;
        while (!holdsCharacter(last))
            --last;
        for (int column = first; column <= last; ++column)
            if (allowed.contains(column, row)) cells_.grid.at(column, row).style |= Underline;
        return;
    }
    const int right = box.right - 1, bottom = box.bottom - 1;
    for (int column = box.left + 1; column < right; ++column) {
        put(column, box.top, allowed, static_cast<uint16_t>(Symbol::HorizontalLine), ink);
        put(column, bottom, allowed, static_cast<uint16_t>(Symbol::HorizontalLine), ink);
    }
    for (int row = box.top + 1; row < bottom; ++row) {
        put(box.left, row, allowed, static_cast<uint16_t>(Symbol::VerticalLine), ink);
        put(right, row, allowed, static_cast<uint16_t>(Symbol::VerticalLine), ink);
    }
    put(box.left, box.top, allowed, static_cast<uint16_t>(Symbol::TopLeft), ink);
    put(right, box.top, allowed, static_cast<uint16_t>(Symbol::TopRight), ink);
    put(box.left, bottom, allowed, static_cast<uint16_t>(Symbol::BottomLeft), ink);
    put(right, bottom, allowed, static_cast<uint16_t>(Symbol::BottomRight), ink);
}

void TtySurface::drawGlyph(const Rect& rect, Glyph glyph, Color fg, Color bg, const Rect& clip) {
    Guard lock(scene_->mutex);
    lastFrame_.reset();
    // The cells of the rectangle, as for any drawing: arrows, track and thumb of a bar that
    // does not start on a cell edge share out its cells without overlap, in line with the
    // rows and columns of the list beside them.
    const CellRect whole = cellsOf(rect);
    const CellRect area = intersect(whole, clipCells(clip));
    const uint8_t ink = nearestColor(fg), paper = nearestColor(bg);
    uint16_t fill = ' ';
    if (glyph == Glyph::ScrollTrack)
        fill = static_cast<uint16_t>(Symbol::Track);
    else if (glyph == Glyph::ScrollThumb)
        fill = static_cast<uint16_t>(Symbol::Thumb);
    for (int row = area.top; row < area.bottom; ++row)
        for (int column = area.left; column < area.right; ++column)
            cells_.grid.at(column, row) = Cell{fill, ink, paper, 0};
    scene_->changed = true;
    // The mark goes in the middle one of the glyph's cells.
    const int middleColumn = (whole.left + whole.right - 1) / 2;
    const int middleRow = (whole.top + whole.bottom - 1) / 2;
    const auto mark = [&](int column, uint16_t symbol) {
        if (area.contains(column, middleRow)) cells_.grid.at(column, middleRow).symbol = symbol;
    };
    switch (glyph) {
    case Glyph::ArrowUp:
        mark(middleColumn, static_cast<uint16_t>(Symbol::ArrowUp));
        break;
    case Glyph::ArrowDown:
        mark(middleColumn, static_cast<uint16_t>(Symbol::ArrowDown));
        break;
    case Glyph::ArrowLeft:
        mark(middleColumn, static_cast<uint16_t>(Symbol::ArrowLeft));
        break;
    case Glyph::ArrowRight:
        mark(middleColumn, static_cast<uint16_t>(Symbol::ArrowRight));
        break;
    case Glyph::Close:
        // "[X]" where the box is three cells wide (the title stands in the border), else "X".
        if (whole.width() >= 3) {
            mark(whole.right - 3, '[');
            mark(whole.right - 2, 'X');
            mark(whole.right - 1, ']');
        } else {
            mark(middleColumn, 'X');
        }
        break;
    case Glyph::ScrollTrack:
    case Glyph::ScrollThumb:
        break;
    }
}

void TtySurface::scroll(const Rect& rect, int dx, int dy, const Rect& clip) {
    Guard lock(scene_->mutex);
    lastFrame_.reset();
    const CellRect source = intersect(cellsOf(rect), cells_.grid.area());
    const CellRect target = intersect(source, clipCells(clip));
    const int dc = cellsFor(dx), dr = cellsFor(dy);
    if (target.empty() || (dc == 0 && dr == 0)) return;
    const CellGrid before = cells_.grid;
    for (int row = target.top; row < target.bottom; ++row)
        for (int column = target.left; column < target.right; ++column)
            if (source.contains(column - dc, row - dr))
                cells_.grid.at(column, row) = before.at(column - dc, row - dr);
    scene_->changed = true;
}

void TtySurface::setCaret(const Rect& rect) {
    Guard lock(scene_->mutex);
    if (rect.empty())
        cells_.caret.reset();
    else
        cells_.caret = CellRect{cellOf(rect.left), cellOf(rect.top), cellOf(rect.left) + 1,
                                cellOf(rect.top) + 1};
    scene_->changed = true;
}

bool TtySurface::savePixels(const Rect& rect) {
    Guard lock(scene_->mutex);
    saved_ = intersect(cellsOf(rect), cells_.grid.area());
    savedCells_.clear();
    for (int row = saved_.top; row < saved_.bottom; ++row)
        for (int column = saved_.left; column < saved_.right; ++column)
            savedCells_.push_back(cells_.grid.at(column, row));
    return true;
}

void TtySurface::restorePixels(bool putBack) {
    Guard lock(scene_->mutex);
    if (putBack) {
        lastFrame_.reset();
        size_t k = 0;
        for (int row = saved_.top; row < saved_.bottom; ++row)
            for (int column = saved_.left; column < saved_.right; ++column)
                cells_.grid.at(column, row) = savedCells_[k++];
        scene_->changed = true;
    }
    saved_ = {};
    savedCells_.clear();
}

} // namespace platform::tty
