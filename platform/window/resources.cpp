/*
 * Keeps a pointer to the program's resource table and finds entries in it by name, ignoring case;
 * the table is not copied, so it must outlive its use.
 */
#include "platform/window/layer.h"
#include "platform/window/system.h"

#include <strings.h>

namespace platform::win {

namespace {
const RESOURCESCRIPT* script = nullptr;
}

const RESOURCEENTRY* findResource(LPCSTR name) {
    // Pointer values up to 0xFFFF are numeric ids in the platform's convention and must not be
    // read as text.
    if (!script || !name || reinterpret_cast<uintptr_t>(name) <= 0xFFFF) return nullptr;
    for (int i = 0; i < script->count; ++i) {
        const RESOURCEENTRY& entry = script->entries[i];
        if (entry.name && strcasecmp(entry.name, name) == 0) return &entry;
    }
    return nullptr;
}

} // namespace platform::win

VOID SetModuleResources(const RESOURCESCRIPT* resources) {
    platform::win::Lock lock(platform::win::systemMutex());
    platform::win::script = resources;
}

const DLGTEMPLATERES* platform::layer::findDialogTemplate(LPCSTR name) {
    win::Lock lock(win::systemMutex());
    const RESOURCEENTRY* entry = win::findResource(name);
    return entry ? entry->dialog : nullptr;
}
