#include "app/param_text.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "kit/parse.h"

namespace {

// A text walked token by token, counting lines for the fault it may report.
struct TOKENS {
    const char* at;
    const char* end;
    int line;
};

// Blanks, tabs and line ends are all alike, as the C locale's white space.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The next token: its first character and length; false when the text ends first.
bool NextToken(TOKENS& tokens, const char** token, size_t* length) {
    for (; tokens.at < tokens.end && IsSpace(*tokens.at); ++tokens.at)
        if (*tokens.at == '\n') ++tokens.line;
    if (tokens.at == tokens.end) return false;
    *token = tokens.at;
    while (tokens.at < tokens.end && !IsSpace(*tokens.at))
        ++tokens.at;
    *length = (size_t)(tokens.at - *token);
    return true;
}

int Fault(PARAMFAULT* fault, const TOKENS& tokens, const char* field, const char* problem) {
    *fault = {tokens.line, field, problem};
    return 0;
}

// The next token in text, NUL-terminated for the standard conversions; false, with the fault,
// when the file ends before it. A token too long to be a number, or holding a NUL (which would
// end a conversion early), leaves text empty, which no conversion takes.
bool NumberToken(TOKENS& tokens, const char* field, char (&text)[64], PARAMFAULT* fault) {
    const char* token;
    size_t length;
    if (!NextToken(tokens, &token, &length))
        return Fault(fault, tokens, field, "the file ends before it");
    text[0] = '\0';
    if (length < sizeof text && !std::memchr(token, '\0', length)) {
        std::memcpy(text, token, length);
        text[length] = '\0';
    }
    return true;
}

int ReadWhole(TOKENS& tokens, const char* field, int32_t* value, PARAMFAULT* fault) {
    char text[64];
    if (!NumberToken(tokens, field, text, fault)) return 0;
    char* end = text;
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    if (end == text || *end) return Fault(fault, tokens, field, "not a whole number");
    if (errno || number < INT32_MIN || number > INT32_MAX)
        return Fault(fault, tokens, field, "out of the 32-bit range");
    *value = (int32_t)number;
    return 1;
}

// The interval as the interval dialog takes it: decimal digits with an optional point and
// an exponent of at most 36, from 0.1 to 999 seconds. Anything else (hexadecimal, infinity,
// 0, a value whose second sample would never come) is refused, not bent into range later.
int ReadInterval(TOKENS& tokens, const char* field, float* value, PARAMFAULT* fault) {
    char text[64];
    if (!NumberToken(tokens, field, text, fault)) return 0;
    float number = 0;
    const int status = ParseFloatInRange(text, &number, 0.1f, 999.0f);
    if (status == 2) return Fault(fault, tokens, field, "outside 0.1 to 999 seconds");
    if (status != 1) return Fault(fault, tokens, field, "not a decimal number");
    *value = number;
    return 1;
}

int ReadFace(TOKENS& tokens, const char* field, char (&face)[LF_FACESIZE], PARAMFAULT* fault) {
    const char* token;
    size_t length;
    if (!NextToken(tokens, &token, &length))
        return Fault(fault, tokens, field, "the file ends before it");
    // A NUL would end the face where the file does not.
    if (std::memchr(token, '\0', length)) return Fault(fault, tokens, field, "holds a NUL byte");
    // Refused, not cut: a cut name is another face, and would be saved as that.
    if (length > sizeof face - 1)
        return Fault(fault, tokens, field, "longer than the 31 bytes a face name holds");
    std::memcpy(face, token, length);
    face[length] = '\0';
    return 1;
}

int ReadFont(TOKENS& tokens, const char* const (&fields)[3], FILEFONT* font, PARAMFAULT* fault) {
    return ReadWhole(tokens, fields[0], &font->height, fault) &&
           ReadWhole(tokens, fields[1], &font->weight, fault) &&
           ReadFace(tokens, fields[2], font->face, fault);
}

const char* const headerFields[3] = {"lfHeader.lfHeight", "lfHeader.lfWeight",
                                     "lfHeader.lfFaceName"};
const char* const bodyFields[3] = {"lfBody.lfHeight", "lfBody.lfWeight", "lfBody.lfFaceName"};

} // namespace

int ParseParams(const char* text, size_t length, FILEPARAMS* values, PARAMFAULT* fault) {
    TOKENS tokens = {text, text + length, 1};
    return ReadFont(tokens, headerFields, &values->header, fault) &&
           ReadFont(tokens, bodyFields, &values->body, fault) &&
           ReadWhole(tokens, "cxHeader", &values->cxHeader, fault) &&
           ReadWhole(tokens, "cyHeader", &values->cyHeader, fault) &&
           ReadWhole(tokens, "cxBody", &values->cxBody, fault) &&
           ReadWhole(tokens, "cyBody", &values->cyBody, fault) &&
           ReadInterval(tokens, "sampleInterval", &values->interval, fault);
}
