#include "platform/window/controls/edit_state.h"
#include "platform/window/controls/look.h"

#include <algorithm>
#include <string>

namespace platform::controls {

namespace {

// A device context of the window with the control's font selected, for measuring.
class FontDC {
public:
    FontDC(HWND window, HFONT font) : window_(window), dc_(GetDC(window))
    {
        if (font)
            SelectObject(dc_, font);
    }
    ~FontDC() { ReleaseDC(window_, dc_); }
    FontDC(const FontDC&) = delete;
    FontDC& operator=(const FontDC&) = delete;
    HDC get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

int widthOf(HDC dc, std::string_view text)
{
    return textWidth(dc, std::string(text));
}

int visibleRows(const RECT& area, int height)
{
    return std::max(1, static_cast<int>((area.bottom - area.top) / std::max(1, height)));
}

} // namespace

RECT editTextArea(HWND window)
{
    RECT rect;
    GetClientRect(window, &rect);
    return rect;
}

int editTextWidth(HWND window, const EditState& state)
{
    const FontDC dc(window, state.font);
    return widthOf(dc.get(), state.text.text());
}

size_t editOffsetAt(HWND window, const EditState& state, int x, int y)
{
    const FontDC dc(window, state.font);
    const RECT area = editTextArea(window);
    int line = state.topLine;
    if (state.multiLine())
        line += (y - area.top) / std::max(1, lineHeight(dc.get()));
    line = std::clamp(line, 0, state.text.lineCount() - 1);
    const std::string_view text = state.text.line(line);
    const int target = x - area.left + state.xOffset;
    size_t column = 0;
    while (column < text.size()) {
        const int before = widthOf(dc.get(), text.substr(0, column));
        const int after = widthOf(dc.get(), text.substr(0, column + 1));
        if (target < (before + after + 1) / 2)
            break;
        ++column;
    }
    return state.text.lineStart(line) + column;
}

void editShowCaret(HWND window, EditState& state)
{
    const FontDC dc(window, state.font);
    const RECT area = editTextArea(window);
    const int height = lineHeight(dc.get());
    const size_t caret = state.text.caret();
    const int line = state.text.lineOf(caret);
    const size_t start = state.text.lineStart(line);
    const int x = widthOf(dc.get(), std::string_view(state.text.text()).substr(start, caret - start));
    const int width = area.right - area.left;
    // Jump by a third of the width, as fields do, so typing does not scroll at every key.
    if (x < state.xOffset)
        state.xOffset = std::max(0, x - width / 3);
    else if (x >= state.xOffset + width)
        state.xOffset = x - width + width / 3;
    if (state.multiLine()) {
        const int rows = visibleRows(area, height);
        if (line < state.topLine)
            state.topLine = line;
        else if (line >= state.topLine + rows)
            state.topLine = line - rows + 1;
        editUpdateScrollBar(window, state);
    }
    if (state.focused) {
        const int cx = area.left + x - state.xOffset;
        const int cy = area.top + (line - state.topLine) * height;
        placeCaret(window, RECT{cx, cy, cx + 1, cy + height});
    }
    InvalidateRect(window, nullptr, FALSE);
}

void editUpdateScrollBar(HWND window, const EditState& state)
{
    if (!(state.style & WS_VSCROLL))
        return;
    SetScrollRange(window, SB_VERT, 0, std::max(0, state.text.lineCount() - 1), FALSE);
    SetScrollPos(window, SB_VERT, state.topLine, TRUE);
}

void editPaint(HWND window, EditState& state)
{
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(window, &ps);
    if (state.font)
        SelectObject(dc, state.font);
    RECT client;
    GetClientRect(window, &client);
    const bool enabled = IsWindowEnabled(window);
    const Shade back = enabled ? Shade::Window : Shade::Face;
    const Shade fore = enabled ? Shade::WindowText : Shade::GrayText;
    FillRect(dc, &client, shadeBrush(back));
    const RECT area = editTextArea(window);
    const int height = lineHeight(dc);
    const size_t selStart = state.focused ? state.text.selectionStart() : 0;
    const size_t selEnd = state.focused ? state.text.selectionEnd() : 0;
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    SetBkMode(dc, OPAQUE);
    const int rows = visibleRows(area, height) + 1;
    for (int row = 0; row < rows; ++row) {
        const int line = state.topLine + row;
        if (line >= state.text.lineCount())
            break;
        const size_t start = state.text.lineStart(line);
        const std::string_view text = state.text.line(line);
        const int y = area.top + row * height;
        // The line in up to three runs: before, inside and after the selection.
        const size_t cuts[4] = {0, std::clamp(selStart, start, start + text.size()) - start,
                                std::clamp(selEnd, start, start + text.size()) - start, text.size()};
        int x = area.left - state.xOffset;
        for (int run = 0; run < 3; ++run) {
            const std::string piece(text.substr(cuts[run], cuts[run + 1] - cuts[run]));
            if (piece.empty())
                continue;
            const bool selected = run == 1;
            SetBkColor(dc, shade(selected ? Shade::Highlight : back));
            SetTextColor(dc, shade(selected ? Shade::HighlightText : fore));
            TextOutA(dc, x, y, piece.c_str(), static_cast<int>(piece.size()));
            x += textWidth(dc, piece);
        }
    }
    EndPaint(window, &ps);
}

} // namespace platform::controls
