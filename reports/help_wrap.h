// Breaks a help text into lines of at most HelpLineWidth characters at blanks.
#pragma once

constexpr int HelpLineWidth = 60;

struct HelpWrap {
    const char* rest; // what is not yet shown
    int len;          // its length
};

HelpWrap StartHelpWrap(const char* text);

// The next line: its start and length. The blank at a break is dropped; other characters,
// further blanks and line breaks included, pass as they are. A stretch of 60 characters
// without a blank is cut at 60. False when the text is used up.
bool NextHelpLine(HelpWrap& wrap, const char** line, int* length);
