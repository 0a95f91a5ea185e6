// The box a fatal end shows: its text, wrapped, framed in the middle of the terminal over
// whatever was shown, with a line that says how to go on. Driver thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::tty {

// The lines of text in at most width columns: broken at line ends and between words; a
// word longer than width is cut.
std::vector<std::string> wrapLines(std::string_view text, int width);

void drawFatalBox(std::string_view text);

} // namespace platform::tty
