/*
 * Keeps the text as one string with two byte offsets into it, caret_ and anchor_, whose span is
 * the selection. Typing and deleting end in replaceSelection; Backspace and Delete get there by
 * first selecting the neighbouring character with left or right. Questions about lines are
 * answered by searching for CR LF each time, so there is no line table to keep in step with the
 * text.
 */
#include "platform/window/controls/edit_text.h"

#include "platform/common/utf8.h"

#include <algorithm>

namespace platform::controls {

void EditText::setText(std::string_view text) {
    if (!multiLine_) {
        const size_t stop = text.find_first_of("\r\n");
        if (stop != std::string_view::npos) text = text.substr(0, stop);
    }
    text_.assign(text);
    caret_ = anchor_ = 0;
}

// start may lie past end, which puts the caret before the anchor. With five bytes of text,
// select(0, -1) gives anchor 0 and caret 5.
void EditText::select(long start, long end) {
    const auto clamp = [this](long at) {
        return at < 0 ? text_.size() : std::min(static_cast<size_t>(at), text_.size());
    };
    anchor_ = clamp(start);
    caret_ = clamp(end);
}

bool EditText::replaceSelection(std::string_view text) {
    if (!multiLine_) {
        const size_t stop = text.find_first_of("\r\n");
        if (stop != std::string_view::npos) text = text.substr(0, stop);
    }
    // Without this, an empty replacement with nothing selected would count as a change. With
    // "hello", anchor 1 and caret 3, replacing by "X" gives "hXlo" with the caret at 2.
    if (!hasSelection() && text.empty()) return false;
    const size_t start = selectionStart();
    text_.replace(start, selectionEnd() - start, text);
    caret_ = anchor_ = start + text.size();
    return true;
}

bool EditText::typeChar(char c) {
    return replaceSelection(std::string_view(&c, 1));
}

bool EditText::newLine() {
    return multiLine_ && replaceSelection("\r\n");
}

bool EditText::backspace() {
    if (hasSelection()) return replaceSelection({});
    if (caret_ == 0) return false;
    anchor_ = caret_;
    // In "a\r\nb" with the caret at 3, left goes to 1, so the whole line end is removed.
    left(true);
    return replaceSelection({});
}

bool EditText::deleteForward() {
    if (hasSelection()) return replaceSelection({});
    if (caret_ == text_.size()) return false;
    anchor_ = caret_;
    right(true);
    return replaceSelection({});
}

void EditText::moveTo(size_t offset, bool extend) {
    caret_ = offset;
    if (!extend) anchor_ = offset;
}

void EditText::left(bool extend) {
    // With a selection, a plain move only drops it at its near edge and goes no further.
    if (hasSelection() && !extend) return moveTo(selectionStart(), false);
    size_t at = caret_;
    if (at >= 2 && text_.compare(at - 2, 2, "\r\n") == 0)
        at -= 2;
    else
        at = utf8::previous(text_, at);
    moveTo(at, extend);
}

void EditText::right(bool extend) {
    if (hasSelection() && !extend) return moveTo(selectionEnd(), false);
    size_t at = caret_;
    if (text_.compare(at, 2, "\r\n") == 0)
        at += 2;
    else
        at = utf8::next(text_, at);
    moveTo(at, extend);
}

size_t EditText::lineStartAt(size_t offset) const {
    // No CR LF fits before offset 2, and the test keeps offset - 2 from wrapping. In "ab\r\ncd",
    // offset 4 finds the break at 2 and returns 4.
    if (offset < 2) return 0;
    const size_t end = text_.rfind("\r\n", offset - 2);
    return end == std::string::npos ? 0 : end + 2;
}

size_t EditText::lineEndAt(size_t offset) const {
    const size_t end = text_.find("\r\n", offset);
    return end == std::string::npos ? text_.size() : end;
}

void EditText::home(bool extend) {
    moveTo(lineStartAt(caret_), extend);
}

void EditText::end(bool extend) {
    moveTo(lineEndAt(caret_), extend);
}

int EditText::lineCount() const {
    int count = 1;
    for (size_t at = text_.find("\r\n"); at != std::string::npos; at = text_.find("\r\n", at + 2))
        ++count;
    return count;
}

int EditText::lineOf(size_t offset) const {
    int line = 0;
    for (size_t at = text_.find("\r\n"); at != std::string::npos && at < offset;
         at = text_.find("\r\n", at + 2))
        ++line;
    return line;
}

size_t EditText::lineStart(int line) const {
    size_t at = 0;
    for (int i = 0; i < line; ++i) {
        const size_t end = text_.find("\r\n", at);
        if (end == std::string::npos) return text_.size();
        at = end + 2;
    }
    return at;
}

std::string_view EditText::line(int line) const {
    // The result points into text_, so it must not be kept across a change of the text.
    const size_t start = lineStart(line);
    return std::string_view(text_).substr(start, lineEndAt(start) - start);
}

} // namespace platform::controls
