// Mailslot names: "\\.\mailslot\NAME" is the socket NAME in the runtime folder.
#pragma once

#include "platform/platform.h"

#include <string>
#include <sys/un.h>

namespace platform {

// True for a name in the local mailslot form, whatever its NAME.
bool isMailslotName(const char* fileName);

// The socket path of a mailslot name, or empty with the last error set: ERROR_INVALID_NAME
// for a NAME that is empty, holds a separator or is too long for a socket, or the runtime
// folder's error.
std::string mailslotPath(const char* fileName);

// The lock file that the server of a mailslot holds while it runs: one server per name.
std::string mailslotLockPath(const std::string& socketPath);

// The address of a socket path that mailslotPath accepted (it fits).
sockaddr_un socketAddress(const std::string& path);

} // namespace platform
