// libFuzzer target: any bytes (up to a NUL) as the text of ParseInt, ParseFloat and
// ParseFloatInRange. Besides what the sanitizers catch, the statuses must agree with the
// grammar and the results with the standard conversions.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kit/parse.h"

namespace {

void Check(bool holds) {
    if (!holds) std::abort();
}

// The text between leading and trailing spaces (only ' ' counts as one).
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// An optional sign and digits only: what ParseInt takes for a number.
bool IsWhole(const std::string& text) {
    const size_t digits = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
    if (digits == text.size()) return false;
    for (size_t i = digits; i < text.size(); ++i)
        if (!IsDigit(text[i])) return false;
    return true;
}

void CheckInt(const std::string& text) {
    int value = 12345;
    const int status = ParseInt(text.c_str(), &value);
    const std::string number = Trimmed(text);
    const bool whole = IsWhole(number);
    // strtol on digits that passed the grammar; far past the 16-bit range it saturates.
    const long expected = whole ? std::strtol(number.c_str(), nullptr, 10) : 0;
    switch (status) {
    case 1:
        Check(whole && value == expected && std::labs(expected) <= 32759);
        break;
    case -1:
        Check(value == 0 && number.find_first_of("0123456789") == std::string::npos);
        break;
    case 0:
        Check(!whole || std::labs(expected) > 32759);
        break;
    default:
        Check(false);
    }
}

void CheckFloat(const std::string& text) {
    float value = 12345.0f;
    const int status = ParseFloat(text.c_str(), &value);
    Check(status >= -1 && status <= 1);
    if (status == -1) Check(value == 0.0f);
    if (status != 1) return;
    Check(!std::isnan(value));
    // Against the double conversion, where single precision can hold the number and the
    // mantissa's digits are few enough that rounding after each one stays small.
    const std::string number = Trimmed(text);
    int digits = 0;
    for (char c : number) {
        if (c == 'e' || c == 'E') break;
        digits += IsDigit(c);
    }
    char* end = nullptr;
    const double expected = std::strtod(number.c_str(), &end);
    const double magnitude = std::fabs(expected);
    if (*end == '\0' && digits >= 1 && digits <= 20 && magnitude > 1e-30 && magnitude < 1e30)
        Check(std::fabs(value - expected) <= 1e-5 * magnitude);

    const float ranges[][2] = {{0.1f, 999.0f}, {-1.0f, 1.0f}};
    for (const auto& range : ranges) {
        float inRange = 0;
        const int rangeStatus = ParseFloatInRange(text.c_str(), &inRange, range[0], range[1]);
        Check(inRange == value || (std::isinf(value) && inRange == value));
        Check(rangeStatus == (range[0] <= value && value <= range[1] ? 1 : 2));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string first = text.substr(0, text.find('\0')); // as a C text reads
    CheckInt(first);
    CheckFloat(first);
    // Each status but 1 is the same from ParseFloatInRange.
    float a = 0, b = 0;
    const int plain = ParseFloat(first.c_str(), &a);
    if (plain != 1) Check(ParseFloatInRange(first.c_str(), &b, 0.1f, 999.0f) == plain);
    return 0;
}
