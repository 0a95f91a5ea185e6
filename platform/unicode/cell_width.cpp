/*
 * Measures characters with wcwidth, which follows the current locale; cellsOf answers 1 for ASCII
 * without asking.
 */
#include "platform/unicode/cell_width.h"

#include <cwchar>

namespace platform::utf8 {

int cellsOf(char32_t code) {
    return code >= 0x80 && wcwidth(static_cast<wchar_t>(code)) == 2 ? 2 : 1;
}

bool shownInCell(char32_t code) {
    return wcwidth(static_cast<wchar_t>(code)) > 0;
}

} // namespace platform::utf8
