// The kernel's handle table: every handle the kernel part hands out (files, mailslots,
// processes, threads) names one entry here, and CloseHandle is one routine for all of them.
#pragma once

#include "platform/platform.h"

#include <memory>

namespace platform {

// What a handle stands for. Each kind (mailslot, process, thread, ...) derives from it; a
// routine that takes a handle asks for its own kind with findHandleOf and refuses others.
class KernelObject {
  public:
    virtual ~KernelObject() = default;
};

// Enters the object and returns its new handle; handle values are never reused.
HANDLE addHandle(std::shared_ptr<KernelObject> object);

// The object of a live handle, or null. The caller's reference keeps it alive while it is in
// use, also if another thread closes the handle meanwhile.
std::shared_ptr<KernelObject> findHandle(HANDLE handle);

template <class Kind> std::shared_ptr<Kind> findHandleOf(HANDLE handle) {
    return std::dynamic_pointer_cast<Kind>(findHandle(handle));
}

// Takes the handle out of the table; false when it was not live.
bool removeHandle(HANDLE handle);

} // namespace platform
