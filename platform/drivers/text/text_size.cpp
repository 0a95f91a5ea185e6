/*
 * Reads a column and a line count from text, each falling back or being capped on its own, and
 * widens the result for layout.
 */
#include "platform/drivers/text/text_size.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace platform::text {

namespace {

// A window's size reaches its procedure as two 16-bit halves (WM_SIZE).
constexpr int largestPixels = 65535;

int cellsFrom(const char* value, int fallback, int cellPixels) {
    if (!value || !*value) return fallback;
    const char* end = value + std::strlen(value);
    long long cells = 0;
    const auto [stop, error] = std::from_chars(value, end, cells);
    const int largest = largestPixels / cellPixels;
    // Comes before the range test: from_chars passes over all the digits even when they overflow,
    // so 99999999999999999999x falls back while the bare number is capped.
    if (stop != end) return fallback;
    if (error == std::errc::result_out_of_range) return value[0] == '-' ? fallback : largest;
    if (error != std::errc{} || cells <= 0) return fallback;
    return cells > largest ? largest : static_cast<int>(cells);
}

} // namespace

Size displaySize(const char* columns, const char* lines) {
    // A default Size carries the 80 x 25.
    const Size fallback;
    return {cellsFrom(columns, fallback.columns, cellWidth),
            cellsFrom(lines, fallback.lines, cellHeight)};
}

Size layoutSize(const Size& display) {
    return {std::max(display.columns, 20), std::max(display.lines, 8)};
}

} // namespace platform::text
