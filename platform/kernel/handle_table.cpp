#include "platform/kernel/handle_table.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace platform {
namespace {

struct HandleTable {
    std::mutex lock;
    std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
    // Multiples of 4 from 4 up, as the platform's handles are: never null, never one of the
    // negative pseudo handles or INVALID_HANDLE_VALUE.
    uintptr_t next = 4;
};

HandleTable& table() {
    static HandleTable* instance = new HandleTable; // outlives every static destructor
    return *instance;
}

} // namespace

HANDLE addHandle(std::shared_ptr<KernelObject> object) {
    HandleTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    uintptr_t value = t.next;
    t.next += 4;
    t.objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> findHandle(HANDLE handle) {
    HandleTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto found = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    return found == t.objects.end() ? nullptr : found->second;
}

bool removeHandle(HANDLE handle) {
    std::shared_ptr<KernelObject> released;
    {
        HandleTable& t = table();
        std::lock_guard<std::mutex> guard(t.lock);
        auto found = t.objects.find(reinterpret_cast<uintptr_t>(handle));
        if (found == t.objects.end()) return false;
        released = std::move(found->second);
        t.objects.erase(found);
    }
    // The object's own clean-up (closing a socket, ...) runs outside the table's lock.
    return true;
}

} // namespace platform

BOOL CloseHandle(HANDLE object) {
    if (!platform::removeHandle(object)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
