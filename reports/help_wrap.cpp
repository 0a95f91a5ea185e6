/*
 * Hands out a help text piece by piece without copying it: HelpWrap keeps the unread rest and its
 * length, and each NextHelpLine call moves both on until the length is 0.
 */
#include "reports/help_wrap.h"

#include <cstring>

HelpWrap StartHelpWrap(const char* text) {
    return HelpWrap{text, static_cast<int>(strlen(text))};
}

bool NextHelpLine(HelpWrap& wrap, const char** line, int* length) {
    if (wrap.len <= 0) return false;
    *line = wrap.rest;
    if (wrap.len <= HelpLineWidth) {
        *length = wrap.len;
        wrap.rest += wrap.len;
        wrap.len = 0;
        return true;
    }
    int n = 0; // position of the last blank among the first 60, counted from 1
    for (int i = HelpLineWidth; i >= 1; --i) {
        if (wrap.rest[i - 1] == ' ') {
            n = i;
            break;
        }
    }
    if (n == 0) {
        *length = HelpLineWidth;
        wrap.rest += HelpLineWidth;
        wrap.len -= HelpLineWidth;
    } else {
        *length = n - 1;
        // With the last blank at index 57, n is 58: 57 characters go out and 58 are used up.
        wrap.rest += n;
        wrap.len -= n;
    }
    return true;
}
