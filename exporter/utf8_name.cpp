#include "exporter/utf8_name.h"

void InstanceNameUtf8(const PERF_INSTANCE_DEFINITION* instance, std::string& out) {
    // The walk has checked that the name lies within the instance's bytes and ends with a NUL.
    const WCHAR* name = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(instance) +
                                                       instance->NameOffset);
    size_t units = 0;
    bool ascii = true;
    for (; name[units]; ++units)
        ascii = ascii && name[units] < 0x80;
    // Command names are mostly ASCII, which is its own UTF-8: copied without converting.
    if (ascii) {
        out.assign(name, name + units);
        return;
    }
    // Each unit takes at most 3 bytes (a surrogate pair, two units, takes 4).
    out.resize(units * 3);
    const int size = WideCharToMultiByte(CP_UTF8, 0, name, static_cast<int>(units), out.data(),
                                         static_cast<int>(out.size()), nullptr, nullptr);
    out.resize(static_cast<size_t>(size));
}
