/*
 * Walks the argument list comparing strings until one matches or the null pointer ends it:
 * "scroll" against "main", "scroll" gives 2.
 */
#include "kit/cwin/cwin.h"

#include <cstdarg>
#include <cstring>

int oneOf(const char* s, ...) {
    va_list list;
    va_start(list, s);
    int found = 0;
    for (int position = 1;; ++position) {
        const char* candidate = va_arg(list, const char*);
        if (!candidate) break;
        if (std::strcmp(s, candidate) == 0) {
            found = position;
            break;
        }
    }
    va_end(list);
    return found;
}
