#include "exporter/utf8_name.h"

void InstanceNameUtf8(const PERF_INSTANCE_DEFINITION* instance, std::string& out) {
    // The walk has checked that the name lies within the instance's bytes and ends with a NUL.
    const WCHAR* name = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(instance) +
                                                       instance->NameOffset);
    const int size = WideCharToMultiByte(CP_UTF8, 0, name, -1, nullptr, 0, nullptr, nullptr);
    out.resize(static_cast<size_t>(size));
    WideCharToMultiByte(CP_UTF8, 0, name, -1, out.data(), size, nullptr, nullptr);
    out.pop_back(); // the NUL
}
