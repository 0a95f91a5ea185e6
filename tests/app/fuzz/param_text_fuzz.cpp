// libFuzzer target: any bytes as a parameter file's text. The reader must never read past the
// text or write past a field, and what it says must hold: a face ends within its field, the
// interval lies in the interval dialog's range, and a fault names a field and a line of the
// text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/param_text.h"

namespace {

void Check(bool holds) {
    if (!holds) std::abort();
}

int LinesOf(const uint8_t* data, size_t size) {
    int lines = 1;
    for (size_t i = 0; i < size; ++i)
        lines += data[i] == '\n';
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > paramFileMax) return -1; // the reader is never given more
    // A copy of exactly the input's size, so that a read past its end is caught.
    std::vector<char> text(data, data + size);
    FILEPARAMS values;
    std::memset(&values, 0x55, sizeof values); // no NUL in the faces until the reader puts one
    PARAMFAULT fault = {};
    if (ParseParams(text.data(), size, &values, &fault)) {
        Check(std::memchr(values.header.face, '\0', LF_FACESIZE) != nullptr);
        Check(std::memchr(values.body.face, '\0', LF_FACESIZE) != nullptr);
        Check(values.header.face[0] != '\0' && values.body.face[0] != '\0');
        Check(values.interval >= 0.1f && values.interval <= 999.0f);
    } else {
        Check(fault.field != nullptr && fault.problem != nullptr);
        Check(fault.line >= 1 && fault.line <= LinesOf(data, size));
    }
    return 0;
}
