/*
 * Wraps a message into lines and draws it with ncurses as a reversed, framed box in the middle of
 * the terminal. drawFatalBox lets wrapLines break the text, adds a blank line and the key hint,
 * and sizes the box by the number of lines that makes. Waiting for the key is left to the caller.
 */
#include "platform/drivers/tty/fatal_box.h"

#include <algorithm>
#include <curses.h>

namespace platform::tty {

namespace {

constexpr std::string_view kHint = "Press a key to end.";

} // namespace

std::vector<std::string> wrapLines(std::string_view text, int width) {
    const size_t limit = static_cast<size_t>(std::max(1, width));
    std::vector<std::string> lines;
    size_t start = 0;
    // The <= lets start reach the end of the text, so an empty text still gives one empty line,
    // and a text ending in a line break gets a last empty one.
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string_view rest = text.substr(start, end - start);
        if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
        do {
            size_t cut = rest.size();
            if (cut > limit) {
                // A blank at limit itself counts, so a word that just fits stays whole: "hello
                // world" at width 5 gives "hello" and "world".
                const size_t blank = rest.rfind(' ', limit);
                cut = blank != std::string_view::npos && blank > 0 ? blank : limit;
            }
            lines.emplace_back(rest.substr(0, cut));
            rest.remove_prefix(cut);
            while (!rest.empty() && rest.front() == ' ')
                rest.remove_prefix(1);
        } while (!rest.empty());
        start = end + 1;
    }
    return lines;
}

void drawFatalBox(std::string_view text) {
    const int columns = COLS, rows = LINES;
    const int width = std::min(columns, 64);
    std::vector<std::string> lines = wrapLines(text, width - 4);
    lines.emplace_back();
    lines.emplace_back(kHint);
    const int height = std::min(rows, static_cast<int>(lines.size()) + 2);
    const int left = (columns - width) / 2, top = (rows - height) / 2;
    attrset(A_REVERSE);
    for (int row = 0; row < height; ++row)
        mvhline(top + row, left, ' ', width);
    if (width >= 2 && height >= 2) {
        mvaddch(top, left, ACS_ULCORNER | A_REVERSE);
        mvhline(top, left + 1, ACS_HLINE | A_REVERSE, width - 2);
        mvaddch(top, left + width - 1, ACS_URCORNER | A_REVERSE);
        mvvline(top + 1, left, ACS_VLINE | A_REVERSE, height - 2);
        mvvline(top + 1, left + width - 1, ACS_VLINE | A_REVERSE, height - 2);
        mvaddch(top + height - 1, left, ACS_LLCORNER | A_REVERSE);
        mvhline(top + height - 1, left + 1, ACS_HLINE | A_REVERSE, width - 2);
        // insch: addch in the terminal's last cell would scroll the screen.
        mvinsch(top + height - 1, left + width - 1, ACS_LRCORNER | A_REVERSE);
    }
    // height is at most the number of lines plus 2, so i stays within lines.
    for (int i = 0; i < height - 2; ++i) {
        const std::string& line = lines[static_cast<size_t>(i)];
        // ncurses takes a count of -1 as the whole string, hence the floor of 0 for a very narrow
        // box.
        mvaddnstr(top + 1 + i, left + 2, line.c_str(), std::max(0, width - 4));
    }
    attrset(A_NORMAL);
    curs_set(0);
    refresh();
}

} // namespace platform::tty
