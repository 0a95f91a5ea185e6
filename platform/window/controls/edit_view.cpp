/*
 * Turns text offsets into pixel positions and back for the edit field, and scrolls and paints it.
 * No layout is kept between calls: a function that needs rows builds a Measure and lays out the
 * whole text again, so the rows fit the current text, font and window size. Going from offset to
 * place uses rowOf and then a width from the row's start; going back uses offsetInRow. The scroll
 * position lives in EditState: editShowCaret and editScroll set it here, and editPaint and
 * editOffsetAt read it, so a caret move or edit has to be followed by editShowCaret to come into
 * view.
 */
#include "platform/common/utf8.h"
#include "platform/window/controls/controls.h"
#include "platform/window/controls/edit_state.h"
#include "platform/window/controls/look.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace platform::controls {

namespace {

// A device context of the window with the control's font selected, and the widths of its
// characters, for measuring: ASCII from a table, any other character as the font measures it.
class Measure {
  public:
    // The font must be selected before anything is measured; a null font leaves the one the device
    // context came with. The table costs 128 measurements for each Measure, so a function makes
    // one and hands it to its helpers.
    Measure(HWND window, HFONT font) : window_(window), dc_(GetDC(window)) {
        if (font) SelectObject(dc_, font);
        for (int c = 0; c < 128; ++c)
            widths_[c] = textWidth(dc_, std::string(1, static_cast<char>(c)));
        // Heights are used as divisors in visibleRows and editOffsetAt, so this never becomes 0.
        height_ = std::max(1, lineHeight(dc_));
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc_, &metrics);
        averageWidth_ = metrics.tmAveCharWidth;
    }
    ~Measure() { ReleaseDC(window_, dc_); }
    // A copy would release the same device context a second time.
    Measure(const Measure&) = delete;
    Measure& operator=(const Measure&) = delete;
    // Sums the characters one by one, so wrapping, clicks, the caret and the painted runs add up
    // the same widths. A character outside ASCII is measured whole, from all its bytes.
    int width(std::string_view text) const {
        int sum = 0;
        for (size_t at = 0; at < text.size();) {
            const size_t next = utf8::next(text, at);
            const auto byte = static_cast<unsigned char>(text[at]);
            sum += byte < 128 ? widths_[byte]
                              : textWidth(dc_, std::string(text.substr(at, next - at)));
            at = next;
        }
        return sum;
    }
    // The width of the character that starts at at, and where the next one starts.
    std::pair<int, size_t> character(std::string_view text, size_t at) const {
        const size_t next = utf8::next(text, at);
        return {width(text.substr(at, next - at)), next};
    }
    int height() const { return height_; }
    int averageWidth() const { return averageWidth_; }

  private:
    HWND window_;
    HDC dc_;
    std::array<int, 128> widths_{};
    int height_ = 1;
    int averageWidth_ = 1;
};

// The area inside the field's margins: a narrow one left and right, from the font (a third
// of its average character, at least 2 pixels), as the platform's fields keep; and a single
// line stands in the middle of a field taller than it.
RECT textArea(HWND window, const EditState& state, const Measure& m) {
    RECT rect;
    GetClientRect(window, &rect);
    // An average width of 12 gives a margin of 4, and one of 5 gives the minimum of 2. In a window
    // narrower than its margins left stops at right, and right is kept from falling below left, so
    // the width becomes 0 and not negative.
    const int margin = std::max(2, m.averageWidth() / 3);
    rect.left = std::min(rect.left + margin, rect.right);
    rect.right = std::max(rect.left, rect.right - margin);
    // A 16 pixel line in a 30 pixel high field moves down by 7; a field lower than the line keeps
    // its top.
    if (!state.multiLine()) rect.top += std::max(0, (rect.bottom - rect.top - m.height()) / 2);
    return rect;
}

// One shown row: a piece of a line, by its text offsets.
struct Row {
    // Counted in bytes from the start of the whole text, not of the line. Line ends belong to no
    // row, so the next row starts exactly where this one ends only when the line was wrapped.
    size_t start;
    size_t length;
};

bool wraps(const EditState& state) {
    return state.multiLine() && !(state.style & ES_AUTOHSCROLL);
}

// Where a line breaks to the width: after the last blank that fits, else where the text
// stops fitting (at least one character a row).
void wrapLine(const Measure& m, std::string_view text, size_t start, int width,
              std::vector<Row>& rows) {
    // With room for 8 equal characters, "hello big world" first fits "hello bi"; the last blank is
    // at 5, so the row is "hello " and the next starts at 6. Then come "big " and "world". The
    // loop tests at its end, so an empty line still gets its one row.
    size_t at = 0;
    do {
        size_t fit = at;
        int used = 0;
        while (fit < text.size()) {
            const auto [w, next] = m.character(text, fit);
            if (used + w > width) break;
            used += w;
            fit = next;
        }
        size_t end = fit;
        if (fit < text.size()) {
            // A blank in first place is no use as a break, since the row would hold nothing else.
            // When not even one character fits, fit equals at, and utf8::next moves on by one
            // character so that the loop ends.
            const size_t blank = text.substr(at, fit - at).rfind(' ');
            end = blank != std::string_view::npos && blank > 0
                      ? at + blank + 1
                      : std::max(fit, utf8::next(text, at));
        }
        rows.push_back({start + at, end - at});
        at = end;
    } while (at < text.size());
}

std::vector<Row> rowsOf(HWND window, const EditState& state, const Measure& m) {
    const RECT area = textArea(window, state, m);
    std::vector<Row> rows;
    // lineCount is at least 1 and each line gives at least one row, so the result is never empty;
    // callers index it and clamp to size - 1 without a test.
    for (int line = 0; line < state.text.lineCount(); ++line) {
        const size_t start = state.text.lineStart(line);
        const std::string_view text = state.text.line(line);
        if (wraps(state))
            wrapLine(m, text, start, area.right - area.left, rows);
        else
            rows.push_back({start, text.size()});
    }
    return rows;
}

// The row an offset is shown in; an offset where a wrapped row ends starts the next one.
int rowOf(const std::vector<Row>& rows, size_t offset) {
    // Rows are in text order, so the last one starting at or before offset wins: with starts 0, 6
    // and 10, offset 6 is in row 1.
    int row = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].start <= offset) row = static_cast<int>(i);
    return row;
}

int visibleRows(const RECT& area, int height) {
    // Counts whole rows only, so 50 pixels at height 16 give 3; a field lower than one row still
    // counts as showing one.
    return std::max(1, static_cast<int>(area.bottom - area.top) / height);
}

size_t offsetInRow(const EditState& state, const Measure& m, const Row& row, int x) {
    const std::string_view text = std::string_view(state.text.text()).substr(row.start, row.length);
    size_t column = 0;
    int used = 0;
    while (column < text.size()) {
        const auto [w, next] = m.character(text, column);
        // The left half of a character gives the offset before it, the right half the one after.
        // With characters 8 wide, x = 11 passes the first (11 is not below 4) and stops at the
        // second (11 is below 12), so the column is 1. A negative x gives the row's start, and a
        // large one its end.
        if (x < used + (w + 1) / 2) break;
        used += w;
        column = next;
    }
    return row.start + column;
}

void updateScrollBar(HWND window, const EditState& state, int rowCount) {
    if (!(state.style & WS_VSCROLL)) return;
    // The position is the top row itself, and the last row may be scrolled to the top. Only the
    // second call redraws the bar, so it is drawn once with both values in place.
    SetScrollRange(window, SB_VERT, 0, std::max(0, rowCount - 1), FALSE);
    SetScrollPos(window, SB_VERT, state.topRow, TRUE);
}

} // namespace

RECT editTextArea(HWND window, const EditState& state) {
    const Measure m(window, state.font);
    return textArea(window, state, m);
}

int editTextWidth(HWND window, const EditState& state) {
    const Measure m(window, state.font);
    return m.width(state.text.text());
}

size_t editOffsetAt(HWND window, const EditState& state, int x, int y) {
    const Measure m(window, state.font);
    const std::vector<Row> rows = rowsOf(window, state, m);
    const RECT area = textArea(window, state, m);
    int row = state.topRow + (state.multiLine() ? (y - area.top) / m.height() : 0);
    // A click below the text lands in the last row. A single-line field ignores y and has its one
    // row here.
    row = std::clamp(row, 0, static_cast<int>(rows.size()) - 1);
    return offsetInRow(state, m, rows[static_cast<size_t>(row)], x - area.left + state.xOffset);
}

void editMoveRows(HWND window, EditState& state, int delta, bool extend) {
    const Measure m(window, state.font);
    const std::vector<Row> rows = rowsOf(window, state, m);
    const size_t caret = state.text.caret();
    const int row = rowOf(rows, caret);
    const int target = std::clamp(row + delta, 0, static_cast<int>(rows.size()) - 1);
    const Row& from = rows[static_cast<size_t>(row)];
    // Measured from the row's start without the scroll offset, which is the form offsetInRow
    // expects. It is taken afresh from the caret at each call.
    const int x =
        m.width(std::string_view(state.text.text()).substr(from.start, caret - from.start));
    size_t to = offsetInRow(state, m, rows[static_cast<size_t>(target)], x);
    // On a wrapped row the place after its last character is the next row's start.
    const Row& onto = rows[static_cast<size_t>(target)];
    if (to == onto.start + onto.length && target + 1 < static_cast<int>(rows.size()) &&
        rows[static_cast<size_t>(target) + 1].start == to && onto.length > 0)
        --to;
    // A move past the first or last row overrides the place found above and goes to the very start
    // or end of the text.
    if (row + delta < 0)
        to = 0;
    else if (row + delta >= static_cast<int>(rows.size()))
        to = state.text.text().size();
    state.text.moveTo(to, extend);
}

void editShowCaret(HWND window, EditState& state) {
    const Measure m(window, state.font);
    const std::vector<Row> rows = rowsOf(window, state, m);
    const RECT area = textArea(window, state, m);
    const size_t caret = state.text.caret();
    const int row = rowOf(rows, caret);
    const Row& at = rows[static_cast<size_t>(row)];
    const int x = m.width(std::string_view(state.text.text()).substr(at.start, caret - at.start));
    // With a width of 90 and no scroll, a caret at x = 95 sets xOffset to 95 - 90 + 30 = 35 and so
    // shows at 60. Going back, with xOffset 100 and x = 90, it becomes 60 and the caret shows at
    // 30.
    const int width = area.right - area.left;
    // Jump by a third of the width, as fields do, so typing does not scroll at every key.
    if (wraps(state))
        state.xOffset = 0;
    else if (x < state.xOffset)
        state.xOffset = std::max(0, x - width / 3);
    else if (x >= state.xOffset + width)
        state.xOffset = x - width + width / 3;
    // Rows scroll only as far as needed: with 3 shown from row 0, a caret in row 5 makes row 3 the
    // top. When deleting leaves topRow past the caret's row, the first test brings it back.
    if (state.multiLine()) {
        const int shown = visibleRows(area, m.height());
        if (row < state.topRow)
            state.topRow = row;
        else if (row >= state.topRow + shown)
            state.topRow = row - shown + 1;
        updateScrollBar(window, state, static_cast<int>(rows.size()));
    }
    // Without focus the scrolling above still happens, but the caret mark is left alone.
    if (state.focused) {
        const int cx = area.left + x - state.xOffset;
        const int cy = area.top + (row - state.topRow) * m.height();
        placeCaret(window, RECT{cx, cy, cx + 1, cy + m.height()});
    }
    // No erase is asked for, because editPaint fills the whole client area itself.
    InvalidateRect(window, nullptr, FALSE);
}

void editScroll(HWND window, EditState& state, WPARAM request) {
    const Measure m(window, state.font);
    const int count = static_cast<int>(rowsOf(window, state, m).size());
    // A page is one row less than is shown, so one row stays in view as a guide: 4 shown rows move
    // by 3.
    const int page = std::max(1, visibleRows(textArea(window, state, m), m.height()) - 1);
    const std::optional<int> top = scrolledTop(request, state.topRow, page, count - 1);
    if (!top) return;
    // scrolledTop may answer outside the text, so its row is brought into range before it is
    // stored.
    state.topRow = std::clamp(*top, 0, std::max(0, count - 1));
    updateScrollBar(window, state, count);
    InvalidateRect(window, nullptr, FALSE);
}

void editPaint(HWND window, EditState& state) {
    const Measure m(window, state.font);
    const std::vector<Row> rows = rowsOf(window, state, m);
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(window, &ps);
    // This device context is not the one inside m, so it needs the font selected too, or the drawn
    // text would not match the measured widths.
    if (state.font) SelectObject(dc, state.font);
    RECT client;
    GetClientRect(window, &client);
    const bool enabled = IsWindowEnabled(window);
    const Shade back = enabled ? Shade::Window : Shade::Face;
    const Shade fore = enabled ? Shade::WindowText : Shade::GrayText;
    FillRect(dc, &client, shadeBrush(back));
    const RECT area = textArea(window, state, m);
    // Without focus the selection is taken as 0 to 0, so no row has a highlighted run, though the
    // state keeps the real one.
    const size_t selStart = state.focused ? state.text.selectionStart() : 0;
    const size_t selEnd = state.focused ? state.text.selectionEnd() : 0;
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    SetBkMode(dc, OPAQUE);
    // One more than the whole rows, so that a row cut off at the bottom is drawn as well.
    const int shown = visibleRows(area, m.height()) + 1;
    for (int i = 0; i < shown && state.topRow + i < static_cast<int>(rows.size()); ++i) {
        const Row& row = rows[static_cast<size_t>(state.topRow + i)];
        const std::string_view text =
            std::string_view(state.text.text()).substr(row.start, row.length);
        const int y = area.top + i * m.height();
        // The row in up to three runs: before, inside and after the selection.
        const size_t cuts[4] = {
            0, std::clamp(selStart, row.start, row.start + row.length) - row.start,
            std::clamp(selEnd, row.start, row.start + row.length) - row.start, row.length};
        int x = area.left - state.xOffset;
        for (int run = 0; run < 3; ++run) {
            const std::string piece(text.substr(cuts[run], cuts[run + 1] - cuts[run]));
            if (piece.empty()) continue;
            const bool selected = run == 1;
            SetBkColor(dc, shade(selected ? Shade::Highlight : back));
            SetTextColor(dc, shade(selected ? Shade::HighlightText : fore));
            TextOutA(dc, x, y, piece.c_str(), static_cast<int>(piece.size()));
            // The next run starts where this one ends by the same measure that places the caret.
            x += m.width(piece);
        }
    }
    EndPaint(window, &ps);
}

} // namespace platform::controls
