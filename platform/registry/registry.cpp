// RegOpenKeyExA, RegQueryValueExA and RegCloseKey for the two keys this system offers: the
// English name table and HKEY_PERFORMANCE_DATA.
#include <strings.h>

#include <cstring>
#include <optional>

#include "platform/platform.h"
#include "platform/registry/source.h"

namespace platform::registry {
namespace {

constexpr const char* nameTablePath =
    "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Perflib\\009";

char nameTableTag;
HKEY NameTableKey() {
    return reinterpret_cast<HKEY>(&nameTableTag);
}

// A block collected for a query that got ERROR_MORE_DATA, kept so that the caller's retry with
// a larger buffer costs no second reading of /proc, however long the collection took. It serves
// queries of its value name until one gets it whole; a query of another name collects anew.
struct PendingBlock {
    std::string valueName;
    std::vector<BYTE> bytes;
};
std::optional<PendingBlock> pending;

// A value name of title indices: decimal numbers separated by spaces.
bool ParseObjectList(const char* valueName, std::vector<DWORD>& objects) {
    const char* p = valueName;
    while (*p) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        uint64_t index = 0;
        const char* start = p;
        while (*p >= '0' && *p <= '9' && p - start < 10)
            index = index * 10 + (*p++ - '0');
        if (p == start || index > 0xFFFFFFFFu || (*p && *p != ' ')) return false;
        objects.push_back(static_cast<DWORD>(index));
    }
    return !objects.empty();
}

LONG QueryNameTable(LPCSTR valueName, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    // Value names are case-insensitive too; the sources know them as spelled here.
    const char* name = nullptr;
    for (const char* known : {"Counters", "Help"})
        if (valueName && strcasecmp(valueName, known) == 0) name = known;
    PerfSource& source = CurrentSource();
    const std::string* value = name ? source.nameTableValue(name) : nullptr;
    if (!value) return ERROR_FILE_NOT_FOUND;
    if (type) *type = REG_MULTI_SZ;
    if (!dataSize) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    const DWORD size = static_cast<DWORD>(value->size());
    if (!data) {
        *dataSize = size;
        return ERROR_SUCCESS;
    }
    if (*dataSize < size) {
        *dataSize = size;
        return ERROR_MORE_DATA;
    }
    if (LONG status = source.readNameTableValue(name)) return status;
    std::memcpy(data, value->data(), size);
    *dataSize = size;
    return ERROR_SUCCESS;
}

LONG QueryPerformanceData(LPCSTR valueName, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    // Besides lists of title indices, this system's own value name "Ended": the Process
    // object of the processes that ended since the last such query.
    std::vector<DWORD> objects;
    const bool ended = valueName && strcasecmp(valueName, "Ended") == 0;
    if (!valueName || (!ended && !ParseObjectList(valueName, objects))) return ERROR_FILE_NOT_FOUND;
    if (!dataSize) return ERROR_INVALID_PARAMETER;
    PerfSource& source = CurrentSource();
    source.noteQuery(valueName, data ? *dataSize : 0);
    if (!pending || pending->valueName != valueName) {
        PendingBlock fresh{valueName, {}};
        // A block built in the caller's buffer is there whole: it is not copied.
        size_t inRoom = 0;
        const std::span<BYTE> room = data ? std::span<BYTE>(data, *dataSize) : std::span<BYTE>();
        if (LONG status = ended ? source.collectEnded(fresh.bytes)
                                : source.collectInto(objects, room, inRoom, fresh.bytes)) {
            pending.reset();
            return status;
        }
        if (inRoom) {
            pending.reset();
            *dataSize = static_cast<DWORD>(inRoom);
            if (type) *type = REG_BINARY;
            source.delivered();
            return ERROR_SUCCESS;
        }
        pending = std::move(fresh);
    }
    // As the platform does for performance data, a short buffer leaves *dataSize undefined:
    // the caller has to grow its buffer by trial.
    const std::vector<BYTE>& block = pending->bytes;
    if (!data || *dataSize < source.neededSize(block)) return ERROR_MORE_DATA;
    std::memcpy(data, block.data(), block.size());
    *dataSize = static_cast<DWORD>(block.size());
    if (type) *type = REG_BINARY;
    pending.reset();
    source.delivered();
    return ERROR_SUCCESS;
}

} // namespace

void ForgetPendingBlock() {
    pending.reset();
}

} // namespace platform::registry

using namespace platform::registry;

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM, HKEY* result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    // Key names are case-insensitive on this platform.
    if (key != HKEY_LOCAL_MACHINE || !subKey || strcasecmp(subKey, nameTablePath) != 0)
        return ERROR_FILE_NOT_FOUND;
    std::lock_guard lock(RegistryLock());
    if (LONG status = CurrentSource().openNameTable()) return status;
    *result = NameTableKey();
    return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD dataSize) {
    if (reserved) return ERROR_INVALID_PARAMETER;
    std::lock_guard lock(RegistryLock());
    if (key == NameTableKey()) return QueryNameTable(valueName, type, data, dataSize);
    if (key == HKEY_PERFORMANCE_DATA) return QueryPerformanceData(valueName, type, data, dataSize);
    if (key == HKEY_LOCAL_MACHINE) return ERROR_FILE_NOT_FOUND;
    return ERROR_INVALID_HANDLE;
}

LONG RegCloseKey(HKEY key) {
    if (key == HKEY_PERFORMANCE_DATA) {
        std::lock_guard lock(RegistryLock());
        ForgetPendingBlock();
        return ERROR_SUCCESS;
    }
    if (key == NameTableKey() || key == HKEY_LOCAL_MACHINE) return ERROR_SUCCESS;
    return ERROR_INVALID_HANDLE;
}
