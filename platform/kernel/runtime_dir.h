// The per-user runtime folder, where mailslots live as sockets.
#pragma once

#include "platform/platform.h"

#include <string>

namespace platform {

// $XDG_RUNTIME_DIR/quorvan, else /tmp/quorvan-UID; created mode 0700 when missing. A folder
// that is not a real directory of this user closed to everybody else is refused: the result
// is empty and the last error ERROR_ACCESS_DENIED, since another user could read or plant
// mailslots in it.
std::string runtimeDirectory();

} // namespace platform
