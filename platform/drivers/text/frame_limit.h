// QUORVAN_FRAMES: how many frames the text display writes before it closes the main window.
#pragma once

#include <string>

namespace platform::text {

struct FrameLimit {
    int frames = 0;    // 0: no limit
    std::string error; // what is wrong with the value, empty when it is good
};

// Unset or empty: no limit. Otherwise a whole number of frames from 1, in decimal digits
// alone; anything else (a sign, a blank, an exponent, a number past what an int holds) is an
// error that names the value and what is wrong with it.
FrameLimit frameLimit(const char* value);

} // namespace platform::text
