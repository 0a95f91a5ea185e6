// Handles that ReadFile and WriteFile serve: each kind says what a read and a write mean.
#pragma once

#include "platform/kernel/handle_table.h"

namespace platform {

class FileObject : public KernelObject {
  public:
    // Both set the last error and return FALSE on failure.
    virtual BOOL write(const void* buffer, DWORD size, DWORD* written) = 0;
    virtual BOOL read(void* buffer, DWORD size, DWORD* read) = 0;
};

} // namespace platform
