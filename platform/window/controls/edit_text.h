// The text of an edit control and the editing done on it: caret, selection, the keys a
// user edits with. Line ends are CR LF, as the control's text reads back; the caret never
// stands between the two. The text is UTF-8 and offsets count bytes, as the narrow calls
// do; the caret moves, and Backspace and Delete remove, a whole character at a time. A
// character typed as several bytes (typeChar) is whole once its last byte is in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::controls {

class EditText {
  public:
    explicit EditText(bool multiLine) : multiLine_(multiLine) {}

    const std::string& text() const { return text_; }
    // Replaces the whole text; the caret goes to its start. A single-line field keeps only
    // the first line.
    void setText(std::string_view text);

    size_t caret() const { return caret_; }
    size_t anchor() const { return anchor_; }
    bool hasSelection() const { return caret_ != anchor_; }
    size_t selectionStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
    size_t selectionEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
    // As EM_SETSEL: a negative end means the end of the text; the caret goes to end.
    void select(long start, long end);

    // Each returns true when the text changed.
    bool replaceSelection(std::string_view text);
    bool typeChar(char c);
    bool newLine();
    bool backspace();
    bool deleteForward();

    // Caret moves; with extend the anchor stays and the selection grows. Moves between
    // lines depend on how the lines are shown, so the field's view makes them with moveTo.
    void moveTo(size_t offset, bool extend);
    void left(bool extend);
    void right(bool extend);
    void home(bool extend);
    void end(bool extend);

    // Lines of a multi-line text, numbered from 0.
    int lineCount() const;
    int lineOf(size_t offset) const;
    size_t lineStart(int line) const;
    std::string_view line(int line) const;

  private:
    size_t lineEndAt(size_t offset) const;
    size_t lineStartAt(size_t offset) const;

    bool multiLine_;
    std::string text_;
    size_t caret_ = 0;
    size_t anchor_ = 0;
};

} // namespace platform::controls
