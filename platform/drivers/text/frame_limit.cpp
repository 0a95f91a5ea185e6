/*
 * Turns a setting's text into a frame count or an error quoting it, testing digits before range so
 * that each kind of bad value gets its own message.
 */
#include "platform/drivers/text/frame_limit.h"

#include <charconv>
#include <climits>
#include <cstring>

namespace platform::text {

FrameLimit frameLimit(const char* value) {
    if (!value || !*value) return {};
    const std::string named = std::string("QUORVAN_FRAMES=") + value;
    const char* end = value + std::strlen(value);
    // from_chars alone would take the 12 of 12x and accept -5.
    if (std::strspn(value, "0123456789") != static_cast<size_t>(end - value))
        return {0, named + " is not a whole number of frames"};
    int frames = 0;
    if (std::from_chars(value, end, frames).ec == std::errc::result_out_of_range)
        return {0, named + " is more frames than can be counted (at most " +
                       std::to_string(INT_MAX) + ")"};
    if (frames < 1) return {0, named + " asks for no frames: it must be at least 1"};
    return {frames, {}};
}

} // namespace platform::text
