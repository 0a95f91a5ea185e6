// Text in the exposition formats and in CSV and JSON lines. Names come whole, whatever they
// hold; each format's escapes keep them whole and the output well-formed.
#pragma once

#include <string>
#include <string_view>

// A label value between its quotes: backslash, double quote and newline escaped, bytes that
// are not UTF-8 as U+FFFD.
void AppendLabelValue(std::string& out, std::string_view text);

// A HELP text: backslash and newline escaped, and in OpenMetrics the double quote too.
void AppendHelpText(std::string& out, std::string_view text, bool openMetrics);

// A CSV field (RFC 4180): quoted when it holds a comma, a quote or a line break, with its
// quotes doubled.
void AppendCsvField(std::string& out, std::string_view text);

// A JSON string with its quotes: control characters, quotes and backslashes escaped, bytes
// that are not UTF-8 as U+FFFD.
void AppendJsonString(std::string& out, std::string_view text);
