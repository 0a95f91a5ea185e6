/*
 * Keeps a drawn surface as parallel planes (colour, mark, cell width, underline), one entry per
 * pixel, all indexed through at. Drawing calls first trim their rectangle with cut, then write the
 * planes and report the area to noteDrawn, which sets the flag takeDrawn reads and resets. The
 * readers follow the marks to turn pixels back into text. setBounds has to give the surface a size
 * first, since until then cut leaves nothing to draw on.
 */
#include "platform/drivers/headless/pixel_surface.h"

#include "platform/common/cell_width.h"
#include "platform/common/utf8.h"

#include <algorithm>

namespace platform::drivers {
namespace {

// count pixels of one plane from one place to another, overlapping or not.
template <typename Plane> void moveSpan(Plane& plane, size_t from, size_t to, size_t count) {
    const auto source = plane.begin() + static_cast<std::ptrdiff_t>(from);
    const auto end = source + static_cast<std::ptrdiff_t>(count);
    // Copying towards higher positions runs from the end, so that a source element is read before
    // it is overwritten. Moving 3 elements from 0 to 1 writes 3, 2, 1; going forward would repeat
    // element 0.
    if (to > from)
        std::copy_backward(source, end, plane.begin() + static_cast<std::ptrdiff_t>(to + count));
    else
        std::copy(source, end, plane.begin() + static_cast<std::ptrdiff_t>(to));
}

} // namespace

CellFont::CellFont(int width, int height, int weight, bool fixedPitch) {
    metrics_.height = height;
    // The rounding of the division falls to the ascent, so the two parts add up to the height: 10
    // gives 8 and 2.
    metrics_.ascent = height - height / 4;
    metrics_.descent = height / 4;
    metrics_.aveCharWidth = width;
    metrics_.maxCharWidth = width;
    metrics_.weight = weight;
    metrics_.fixedPitch = fixedPitch;
}

int CellFont::textWidth(std::string_view text) const {
    int cells = 0;
    for (size_t at = 0; at < text.size();) {
        const utf8::Character c = utf8::decode(text, at);
        cells += utf8::cellsOf(c.code);
        // Steps by the bytes decoded, so a character of several bytes is counted once.
        at += c.length;
    }
    return cells * metrics_.aveCharWidth;
}

PixelSurface::PixelSurface(std::function<void(PixelSurface*)> onDestroy)
    : onDestroy_(std::move(onDestroy)) {}

PixelSurface::~PixelSurface() {
    if (onDestroy_) onDestroy_(this);
}

void PixelSurface::setBounds(const Rect& screenBounds) {
    // Only the size counts: pixels are stored relative to the surface's corner, so a mere move
    // keeps them.
    const bool resized =
        screenBounds.width() != bounds_.width() || screenBounds.height() != bounds_.height();
    bounds_ = screenBounds;
    if (!resized) return;
    // A new size clears the surface: a kept copy no longer belongs anywhere.
    saved_ = {};
    savedPixels_.clear();
    // A negative extent counts as 0; cast to size_t as it is, it would ask for a huge plane.
    const size_t n = static_cast<size_t>(std::max(0, bounds_.width())) *
                     static_cast<size_t>(std::max(0, bounds_.height()));
    colors_.assign(n, 0xFFFFFF);
    marks_.assign(n, 0);
    widths_.assign(n, 0);
    underlined_.assign(n, false);
}

bool PixelSurface::inside(int x, int y) const {
    return x >= 0 && y >= 0 && x < bounds_.width() && y < bounds_.height();
}

size_t PixelSurface::at(int x, int y) const {
    // Row after row: on a surface 640 wide, (3, 2) is entry 1283. The point must be inside, as
    // nothing is checked here.
    return static_cast<size_t>(y) * static_cast<size_t>(bounds_.width()) + static_cast<size_t>(x);
}

Rect PixelSurface::cut(const Rect& rect, const Rect& clip) const {
    // The 0 and the bounds keep the result on the surface, which is what lets callers index the
    // planes unchecked. On a surface 8 wide, a span from -5 to 10 becomes 0 to 8. An empty result
    // becomes the default Rect.
    Rect r{std::max({rect.left, clip.left, 0}), std::max({rect.top, clip.top, 0}),
           std::min({rect.right, clip.right, bounds_.width()}),
           std::min({rect.bottom, clip.bottom, bounds_.height()})};
    return r.empty() ? Rect{} : r;
}

void PixelSurface::fillRect(const Rect& rect, Color color, const Rect& clip) {
    const Rect r = cut(rect, clip);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            colors_[at(x, y)] = color;
            // The width may stay as it was, because it is read only where a mark is set.
            marks_[at(x, y)] = 0;
            underlined_[at(x, y)] = false;
        }
    noteDrawn(r);
}

void PixelSurface::drawText(int x, int y, std::string_view text, const Font& font, Color fg,
                            Color bg, bool opaque, const Rect& clip) {
    const int height = font.metrics().height;
    int cx = x;
    for (size_t i = 0; i < text.size();) {
        const utf8::Character character = utf8::decode(text, i);
        // Measured one character at a time with the caller's font, since each character needs its
        // own cell start.
        const int width = font.textWidth(text.substr(i, character.length));
        i += character.length;
        const char32_t c = utf8::shownInFrame(character.code);
        const Rect cell = cut({cx, y, cx + width, y + height}, clip);
        // The whole visible cell loses its old marks and underlines, or characters drawn there
        // earlier would still be read back. Background is painted only for opaque text.
        for (int py = cell.top; py < cell.bottom; ++py)
            for (int px = cell.left; px < cell.right; ++px) {
                if (opaque) colors_[at(px, py)] = bg;
                marks_[at(px, py)] = 0;
                underlined_[at(px, py)] = false;
            }
        // The mark is kept only if the cell's top left pixel survived the cut. A cell 8 wide at x
        // = -4 is cut to start at 0, so it erases what it covers but leaves no character.
        if (!cell.empty() && cell.left == cx && cell.top == y) {
            marks_[at(cx, y)] = c;
            // Capped because the plane holds bytes: 256 would be stored as 0.
            widths_[at(cx, y)] = static_cast<uint8_t>(std::min(width, 255));
            // Only the starting pixel takes the text colour, so colorAt gives the foreground there
            // and the background elsewhere in an opaque cell.
            colors_[at(cx, y)] = fg;
        }
        cx += width;
    }
    noteDrawn(cut({x, y, cx, y + height}, clip));
}

// Kept on the row where the characters' cells start, as their marks are.
void PixelSurface::underline(int x, int y, int width, const Font&, Color, const Rect& clip) {
    const Rect r = cut({x, y, x + width, y + 1}, clip);
    // If the cut leaves anything, its only row is y, so y is a valid index here. Text and fills
    // clear these flags, so an underline has to be drawn after its text.
    for (int px = r.left; px < r.right; ++px)
        underlined_[at(px, y)] = true;
    noteDrawn(r);
}

void PixelSurface::drawFrame(const Rect& rect, Color color, const Rect& clip) {
    fillRect({rect.left, rect.top, rect.right, rect.top + 1}, color, clip);
    fillRect({rect.left, rect.bottom - 1, rect.right, rect.bottom}, color, clip);
    fillRect({rect.left, rect.top, rect.left + 1, rect.bottom}, color, clip);
    fillRect({rect.right - 1, rect.top, rect.right, rect.bottom}, color, clip);
}

char glyphMark(Glyph glyph) {
    switch (glyph) {
    case Glyph::ArrowUp:
        return '^';
    case Glyph::ArrowDown:
        return 'v';
    case Glyph::ArrowLeft:
        return '<';
    case Glyph::ArrowRight:
        return '>';
    case Glyph::ScrollTrack:
        return 0;
    case Glyph::ScrollThumb:
        return '#';
    case Glyph::Close:
        return 'x';
    }
    // A blank is still a mark, unlike the 0 of a bare track.
    return ' ';
}

void PixelSurface::drawGlyph(const Rect& rect, Glyph glyph, Color fg, Color bg, const Rect& clip) {
    fillRect(rect, bg, clip);
    const char mark = glyphMark(glyph);
    const Rect r = cut(rect, clip);
    // As with text, the mark needs the top left corner to be visible; fillRect has already noted
    // the drawing.
    if (mark && !r.empty() && r.left == rect.left && r.top == rect.top) {
        marks_[at(rect.left, rect.top)] = mark;
        widths_[at(rect.left, rect.top)] = static_cast<uint8_t>(std::min(rect.width(), 255));
        colors_[at(rect.left, rect.top)] = fg;
    }
}

void PixelSurface::scroll(const Rect& rect, int dx, int dy, const Rect& clip) {
    const Rect source = cut(rect, {INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2});
    // The shifted source is limited to rect as well as clip, so nothing moves out of rect. With
    // rows 0 to 100 and dy = -10, the target is rows 0 to 90, read from 10 to 100; rows 90 to 100
    // keep their old pixels for the caller to repaint.
    const Rect target =
        cut({source.left + dx, source.top + dy, source.right + dx, source.bottom + dy},
            Rect{std::max(clip.left, rect.left), std::max(clip.top, rect.top),
                 std::min(clip.right, rect.right), std::min(clip.bottom, rect.bottom)});
    if (target.empty()) return;
    // Row by row in the order that reads each source row before it is written, and each row
    // as memmove does, so that nothing is copied but the moving pixels.
    const size_t count = static_cast<size_t>(target.width());
    for (int i = 0; i < target.height(); ++i) {
        const int y = dy > 0 ? target.bottom - 1 - i : target.top + i;
        const size_t from = at(target.left - dx, y - dy), to = at(target.left, y);
        moveSpan(colors_, from, to, count);
        moveSpan(marks_, from, to, count);
        moveSpan(widths_, from, to, count);
        moveSpan(underlined_, from, to, count);
    }
    noteDrawn(target);
}

bool PixelSurface::savePixels(const Rect& rect) {
    // There is one kept copy, so a second save replaces the first. The trimmed rectangle is
    // stored, which keeps its pixel count equal to that of savedPixels_.
    saved_ = cut(rect, rect);
    savedPixels_.clear();
    for (int y = saved_.top; y < saved_.bottom; ++y)
        for (int x = saved_.left; x < saved_.right; ++x) {
            const size_t i = at(x, y);
            savedPixels_.push_back({colors_[i], marks_[i], widths_[i], underlined_[i]});
        }
    return true;
}

void PixelSurface::restorePixels(bool putBack) {
    // Walks saved_ in the order savePixels did, so k meets each pixel again. After a resize saved_
    // is empty and nothing is put back. Either way the copy is dropped, so it can be restored
    // once.
    if (putBack) {
        size_t k = 0;
        for (int y = saved_.top; y < saved_.bottom; ++y)
            for (int x = saved_.left; x < saved_.right; ++x, ++k) {
                const size_t i = at(x, y);
                colors_[i] = savedPixels_[k].color;
                marks_[i] = savedPixels_[k].mark;
                widths_[i] = savedPixels_[k].width;
                underlined_[i] = savedPixels_[k].underlined;
            }
        noteDrawn(saved_);
    }
    saved_ = {};
    savedPixels_.clear();
}

void PixelSurface::noteDrawn(const Rect& r) {
    // Drawing wholly outside the client area, such as on a caption, does not count.
    if (!cut(r, client_).empty()) drawn_ = true;
}

bool PixelSurface::takeDrawn() {
    const bool drawn = drawn_;
    drawn_ = false;
    return drawn;
}

std::string PixelSurface::textAt(int x, int y) const {
    std::string text;
    // Hops from one cell start to the next by the stored width, and ends at the surface's edge or
    // at a pixel without a mark. Starting in the middle of a cell therefore gives an empty string.
    while (inside(x, y) && marks_[at(x, y)]) {
        utf8::append(text, marks_[at(x, y)]);
        const int width = widths_[at(x, y)];
        // A character of width 0 would keep x in place and loop forever.
        if (width <= 0) break;
        x += width;
    }
    return text;
}

Color PixelSurface::colorAt(int x, int y) const {
    return inside(x, y) ? colors_[at(x, y)] : 0;
}

char32_t PixelSurface::markAt(int x, int y) const {
    return inside(x, y) ? marks_[at(x, y)] : 0;
}

bool PixelSurface::underlinedAt(int x, int y) const {
    return inside(x, y) && underlined_[at(x, y)];
}

std::vector<std::string> PixelSurface::lines(const Rect& area, int cellWidth,
                                             int cellHeight) const {
    const Rect r = cut(area, area);
    std::vector<std::string> out;
    if (r.empty() || cellWidth <= 0 || cellHeight <= 0) return out;
    // Rounded up so that a partial cell at the edge gets a column: 20 pixels in cells of 8 make 3.
    const int columns = (r.width() + cellWidth - 1) / cellWidth;
    const int rows = (r.height() + cellHeight - 1) / cellHeight;
    std::vector<std::u32string> cells(static_cast<size_t>(rows),
                                      std::u32string(static_cast<size_t>(columns), U' '));
    // Cells are counted from the area's corner: with left at 4 and cells of 8, a character at x =
    // 19 goes to column 1. If two characters start in one cell, the lower one, or the one further
    // right on the same row, is placed last.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (const char32_t c = marks_[at(x, y)])
                utf8::placeInCells(cells[static_cast<size_t>((y - r.top) / cellHeight)],
                                   static_cast<size_t>((x - r.left) / cellWidth), c);
    for (const std::u32string& line : cells)
        out.push_back(utf8::lineOfCells(line));
    return out;
}

} // namespace platform::drivers
