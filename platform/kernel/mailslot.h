// Mailslots: one-way datagram channels between processes of one user. A server creates the
// mailslot and reads whole messages; clients open it by name and write whole messages.
#pragma once

#include "platform/platform.h"

namespace platform {

// CreateFileA's branch for a mailslot name: the client end, write only.
HANDLE openMailslot(const char* fileName, DWORD desiredAccess, DWORD creationDisposition);

} // namespace platform
