// A dialog template put together at run time (message boxes, the font dialog), holding the
// texts its records point to.
#pragma once

#include "platform/platform.h"

#include <deque>
#include <string>
#include <vector>

namespace platform::dialogs {

class BuiltTemplate {
  public:
    BuiltTemplate(const std::string& caption, DWORD style, int cx, int cy) {
        header_.style = style;
        header_.caption = keep(caption);
        header_.cx = static_cast<SHORT>(cx);
        header_.cy = static_cast<SHORT>(cy);
    }
    // Controls are visible children; style adds to that.
    void add(LPCSTR className, const std::string& text, int id, int x, int y, int cx, int cy,
             DWORD style) {
        items_.push_back(DLGITEMRES{className, keep(text), static_cast<UINT>(id),
                                    static_cast<SHORT>(x), static_cast<SHORT>(y),
                                    static_cast<SHORT>(cx), static_cast<SHORT>(cy),
                                    static_cast<DWORD>(style | WS_CHILD | WS_VISIBLE), 0});
    }
    const DLGTEMPLATERES& get() {
        header_.items = items_.data();
        header_.itemCount = static_cast<int>(items_.size());
        return header_;
    }

  private:
    LPCSTR keep(const std::string& text) {
        texts_.push_back(text);
        return texts_.back().c_str();
    }
    std::deque<std::string> texts_; // a deque keeps the texts in place as it grows
    std::vector<DLGITEMRES> items_;
    DLGTEMPLATERES header_{};
};

} // namespace platform::dialogs
