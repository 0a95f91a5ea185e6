#include "exporter/escape.h"

#include <cstdio>

namespace {

// The length of the UTF-8 character at text[i], or 0 when the bytes there are not one.
size_t CharacterLength(std::string_view text, size_t i) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80                   ? 1
                          : lead >= 0xC2 && lead < 0xE0 ? 2
                          : lead >= 0xE0 && lead < 0xF0 ? 3
                          : lead >= 0xF0 && lead < 0xF5 ? 4
                                                        : 0;
    if (length == 0 || i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
    const unsigned char second = static_cast<unsigned char>(text[i + 1 < text.size() ? i + 1 : i]);
    // Overlong forms, surrogates and values past U+10FFFF.
    if (length == 3 && ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0)))
        return 0;
    if (length == 4 && ((lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90)))
        return 0;
    return length;
}

// Walks text by character, handing each (valid UTF-8, or U+FFFD in place of a stray byte) to
// put with its first byte.
template <typename Put> void EachCharacter(std::string_view text, Put put) {
    for (size_t i = 0; i < text.size();) {
        const size_t length = CharacterLength(text, i);
        if (length == 0) {
            put(std::string_view("\xEF\xBF\xBD"), '\0');
            ++i;
        } else {
            put(text.substr(i, length), text[i]);
            i += length;
        }
    }
}

// Backslash and newline escaped, and the double quote where quote is set; bytes that are not
// UTF-8 as U+FFFD. Runs of characters that need nothing are appended whole.
void AppendEscaped(std::string& out, std::string_view text, bool quote) {
    size_t run = 0; // where the run of characters as they are begins
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        const size_t length = static_cast<unsigned char>(c) < 0x80 ? 1 : CharacterLength(text, i);
        if (length > 0 && c != '\\' && c != '\n' && (c != '"' || !quote)) {
            i += length;
            continue;
        }
        out.append(text, run, i - run);
        out += length == 0 ? "\xEF\xBF\xBD" : c == '\\' ? "\\\\" : c == '\n' ? "\\n" : "\\\"";
        ++i;
        run = i;
    }
    out.append(text, run, text.size() - run);
}

} // namespace

void AppendLabelValue(std::string& out, std::string_view text) {
    AppendEscaped(out, text, true);
}

void AppendHelpText(std::string& out, std::string_view text, bool openMetrics) {
    AppendEscaped(out, text, openMetrics);
}

void AppendCsvField(std::string& out, std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    EachCharacter(text, [&](std::string_view c, char first) {
        const unsigned char byte = static_cast<unsigned char>(first);
        if (first == '"' || first == '\\') {
            out += '\\';
            out += first;
        } else if (byte < 0x20 && c.size() == 1) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    });
    out += '"';
}
