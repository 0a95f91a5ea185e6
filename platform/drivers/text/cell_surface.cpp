#include "platform/drivers/text/cell_surface.h"

#include "platform/common/cell_width.h"
#include "platform/common/utf8.h"
#include "platform/drivers/headless/pixel_surface.h"

#include <algorithm>
#include <climits>

namespace platform::drivers {

namespace {

bool holds(const Rect& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The characters of a row (ordered by x) whose x lies in [left, right).
template <typename Row> auto columnsOf(Row& row, int left, int right) {
    auto byX = [](const auto& mark, int x) { return mark.x < x; };
    const auto first = std::lower_bound(row.begin(), row.end(), left, byX);
    return std::pair(first, std::lower_bound(first, row.end(), right, byX));
}

} // namespace

CellSurface::CellSurface(int cellWidth, int cellHeight, std::function<void(CellSurface*)> onDestroy)
    : cellWidth_(cellWidth), cellHeight_(cellHeight), onDestroy_(std::move(onDestroy)) {}

CellSurface::~CellSurface() {
    if (onDestroy_) onDestroy_(this);
}

void CellSurface::setBounds(const Rect& screenBounds) {
    const bool resized =
        screenBounds.width() != bounds_.width() || screenBounds.height() != bounds_.height();
    bounds_ = screenBounds;
    if (!resized) return;
    rows_.assign(
        static_cast<size_t>((std::max(0, bounds_.height()) + cellHeight_ - 1) / cellHeight_), {});
}

std::pair<int, int> CellSurface::rowsOf(const Rect& r) const {
    if (r.empty()) return {0, 0};
    return {r.top / cellHeight_, (r.bottom - 1) / cellHeight_ + 1};
}

Rect CellSurface::cut(const Rect& rect, const Rect& clip) const {
    Rect r{std::max({rect.left, clip.left, 0}), std::max({rect.top, clip.top, 0}),
           std::min({rect.right, clip.right, bounds_.width()}),
           std::min({rect.bottom, clip.bottom, bounds_.height()})};
    return r.empty() ? Rect{} : r;
}

void CellSurface::clear(const Rect& r) {
    const auto [first, last] = rowsOf(r);
    for (int index = first; index < last; ++index) {
        Row& row = rows_[static_cast<size_t>(index)];
        const auto [from, to] = columnsOf(row, r.left, r.right);
        row.erase(std::remove_if(from, to, [&r](const Mark& m) { return holds(r, m.x, m.y); }), to);
    }
}

// Their pixels have been cleared before, so they hold no other character. Each row takes its
// new marks in one merge, so that a text or a scroll costs what its row holds, not that
// times the characters it puts.
void CellSurface::put(std::vector<Mark>& marks) {
    const auto byRow = [this](const Mark& a, const Mark& b) {
        const int rowA = a.y / cellHeight_, rowB = b.y / cellHeight_;
        return rowA != rowB ? rowA < rowB : a < b;
    };
    // A text's marks come in order already; a scroll's may not.
    if (!std::is_sorted(marks.begin(), marks.end(), byRow))
        std::sort(marks.begin(), marks.end(), byRow);
    for (auto from = marks.begin(); from != marks.end();) {
        const int index = from->y / cellHeight_;
        const auto to = std::find_if(from, marks.end(),
                                     [&](const Mark& m) { return m.y / cellHeight_ != index; });
        Row& row = rows_[static_cast<size_t>(index)];
        // Where the first new mark goes; when no old one lies among the new ones (they were
        // cleared), they go there as one block, else the two runs are merged.
        const auto at = std::upper_bound(row.begin(), row.end(), *from);
        if (at == row.end() || !(*at < *(to - 1))) {
            row.insert(at, from, to);
        } else {
            const auto old = static_cast<std::ptrdiff_t>(row.size());
            row.insert(row.end(), from, to);
            std::inplace_merge(row.begin(), row.begin() + old, row.end());
        }
        from = to;
    }
}

void CellSurface::fillRect(const Rect& rect, Color, const Rect& clip) {
    const Rect r = cut(rect, clip);
    clear(r);
    noteDrawn(r);
}

void CellSurface::drawText(int x, int y, std::string_view text, const Font& font, Color, Color,
                           bool, const Rect& clip) {
    const int height = font.metrics().height;
    std::vector<Mark> placed;
    placed.reserve(text.size());
    int cx = x;
    for (size_t i = 0; i < text.size();) {
        const utf8::Character c = utf8::decode(text, i);
        const int width = font.textWidth(text.substr(i, c.length));
        i += c.length;
        const Rect cell = cut({cx, y, cx + width, y + height}, clip);
        if (!cell.empty() && cell.left == cx && cell.top == y)
            placed.push_back({cx, y, utf8::shownInFrame(c.code)});
        cx += width;
    }
    // The characters' cells lie side by side: together they are the text's rectangle.
    const Rect whole = cut({x, y, cx, y + height}, clip);
    clear(whole);
    put(placed);
    noteDrawn(whole);
}

void CellSurface::underline(int x, int y, int width, const Font&, Color, const Rect& clip) {
    noteDrawn(cut({x, y, x + width, y + 1}, clip));
}

void CellSurface::drawFrame(const Rect& rect, Color color, const Rect& clip) {
    fillRect({rect.left, rect.top, rect.right, rect.top + 1}, color, clip);
    fillRect({rect.left, rect.bottom - 1, rect.right, rect.bottom}, color, clip);
    fillRect({rect.left, rect.top, rect.left + 1, rect.bottom}, color, clip);
    fillRect({rect.right - 1, rect.top, rect.right, rect.bottom}, color, clip);
}

void CellSurface::drawGlyph(const Rect& rect, Glyph glyph, Color, Color bg, const Rect& clip) {
    fillRect(rect, bg, clip);
    std::vector<Mark> mark{{rect.left, rect.top, static_cast<char32_t>(glyphMark(glyph))}};
    const Rect r = cut(rect, clip);
    if (mark[0].c && !r.empty() && r.left == rect.left && r.top == rect.top) put(mark);
}

void CellSurface::scroll(const Rect& rect, int dx, int dy, const Rect& clip) {
    const Rect source = cut(rect, {INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2});
    const Rect target =
        cut({source.left + dx, source.top + dy, source.right + dx, source.bottom + dy},
            Rect{std::max(clip.left, rect.left), std::max(clip.top, rect.top),
                 std::min(clip.right, rect.right), std::min(clip.bottom, rect.bottom)});
    if (target.empty()) return;
    // What lands in the target comes from the target moved back; all of it is taken before
    // the target is cleared, since the two may overlap.
    const Rect from{target.left - dx, target.top - dy, target.right - dx, target.bottom - dy};
    std::vector<Mark> moved;
    const auto [first, last] = rowsOf(from);
    for (int index = first; index < last; ++index) {
        const auto [begin, end] =
            columnsOf(rows_[static_cast<size_t>(index)], from.left, from.right);
        for (auto m = begin; m != end; ++m)
            if (holds(from, m->x, m->y)) moved.push_back({m->x + dx, m->y + dy, m->c});
    }
    clear(target);
    put(moved);
    noteDrawn(target);
}

void CellSurface::noteDrawn(const Rect& r) {
    if (!cut(r, client_).empty()) drawn_ = true;
}

bool CellSurface::takeDrawn() {
    const bool drawn = drawn_;
    drawn_ = false;
    return drawn;
}

bool CellSurface::holdsText(const Rect& area) const {
    const Rect r = cut(area, area);
    const auto [first, last] = rowsOf(r);
    for (int index = first; index < last; ++index) {
        const auto [begin, end] = columnsOf(rows_[static_cast<size_t>(index)], r.left, r.right);
        for (auto m = begin; m != end; ++m)
            if (m->c != ' ' && holds(r, m->x, m->y)) return true;
    }
    return false;
}

std::vector<std::string> CellSurface::lines(const Rect& area) const {
    const Rect r = cut(area, area);
    std::vector<std::string> out;
    if (r.empty()) return out;
    const size_t columns = static_cast<size_t>((r.width() + cellWidth_ - 1) / cellWidth_);
    const size_t lineCount = static_cast<size_t>((r.height() + cellHeight_ - 1) / cellHeight_);
    std::vector<std::u32string> cells(lineCount, std::u32string(columns, U' '));
    // Where the character shown in each cell of the area starts: the area need not begin on
    // a cell of the surface, so one cell of the area may gather characters of two rows.
    std::vector<std::pair<int, int>> shown(lineCount * columns, {-1, -1});
    const auto [first, last] = rowsOf(r);
    for (int index = first; index < last; ++index) {
        const auto [begin, end] = columnsOf(rows_[static_cast<size_t>(index)], r.left, r.right);
        for (auto m = begin; m != end; ++m) {
            if (!holds(r, m->x, m->y)) continue;
            const size_t line = static_cast<size_t>((m->y - r.top) / cellHeight_);
            const size_t place = static_cast<size_t>((m->x - r.left) / cellWidth_);
            auto& at = shown[line * columns + place];
            if (std::pair(m->y, m->x) < at) continue;
            at = {m->y, m->x};
            utf8::placeInCells(cells[line], place, m->c);
        }
    }
    for (const std::u32string& line : cells)
        out.push_back(utf8::lineOfCells(line));
    return out;
}

} // namespace platform::drivers
