#include "exporter/escape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* text;
    const char* label; // as a label value
    const char* help;  // as a HELP text of the text format
    const char* json;
    const char* csv;
};

// Names as hostile as a command name may be: every escape of each format, bytes that are not
// UTF-8 (a stray continuation, a cut sequence, an overlong form, a surrogate), and whole
// characters that pass unchanged.
const Case cases[] = {
    {"plain", "plain", "plain", "\"plain\"", "plain"},
    {"a\"b", "a\\\"b", "a\"b", "\"a\\\"b\"", "\"a\"\"b\""},
    {"back\\slash", "back\\\\slash", "back\\\\slash", "\"back\\\\slash\"", "back\\slash"},
    {"new\nline", "new\\nline", "new\\nline", "\"new\\u000aline\"", "\"new\nline\""},
    {"tab\tx,y", "tab\tx,y", "tab\tx,y", "\"tab\\u0009x,y\"", "\"tab\tx,y\""},
    {"caf\xC3\xA9", "caf\xC3\xA9", "caf\xC3\xA9", "\"caf\xC3\xA9\"", "caf\xC3\xA9"},
    {"x\x80y", "x\xEF\xBF\xBDy", "x\xEF\xBF\xBDy", "\"x\xEF\xBF\xBDy\"", "x\x80y"},
    {"cut\xE2\x82", "cut\xEF\xBF\xBD\xEF\xBF\xBD", "cut\xEF\xBF\xBD\xEF\xBF\xBD",
     "\"cut\xEF\xBF\xBD\xEF\xBF\xBD\"", "cut\xE2\x82"},
    {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD",
     "\"\xEF\xBF\xBD\xEF\xBF\xBD\"", "\xC0\xAF"},
    {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
     "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"", "\xED\xA0\x80"},
    {"\xF0\x9F\x98\x80!", "\xF0\x9F\x98\x80!", "\xF0\x9F\x98\x80!", "\"\xF0\x9F\x98\x80!\"",
     "\xF0\x9F\x98\x80!"},
};

TEST(Escape, EachFormatKeepsTheNameWholeAndWellFormed) {
    for (const Case& c : cases) {
        std::string label, help, openMetricsHelp, json, csv;
        AppendLabelValue(label, c.text);
        AppendHelpText(help, c.text, false);
        AppendHelpText(openMetricsHelp, c.text, true);
        AppendJsonString(json, c.text);
        AppendCsvField(csv, c.text);
        EXPECT_EQ(label, c.label) << c.text;
        EXPECT_EQ(help, c.help) << c.text;
        EXPECT_EQ(json, c.json) << c.text;
        EXPECT_EQ(csv, c.csv) << c.text;
        // OpenMetrics escapes the quote in HELP too, and otherwise agrees with the text format.
        std::string quoted = c.help;
        for (size_t at = 0; (at = quoted.find('"', at)) != std::string::npos; at += 2)
            quoted.insert(at, "\\");
        EXPECT_EQ(openMetricsHelp, quoted) << c.text;
    }
}

} // namespace
