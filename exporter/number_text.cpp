#include "exporter/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

void AppendNumber(std::string& out, double value) {
    char text[32];
    std::to_chars_result end;
    // Counts and bytes are whole, and read best without an exponent.
    if (std::trunc(value) == value && std::fabs(value) < 9007199254740992.0)
        end = std::to_chars(text, text + sizeof text, static_cast<int64_t>(value));
    else
        end = std::to_chars(text, text + sizeof text, value);
    out.append(text, end.ptr);
}
