// The per-user runtime folder, where mailslots live as sockets.
#pragma once

#include "platform/platform.h"

#include <cstddef>
#include <string>

namespace platform {

// The folder for a socket whose name has socketNameLength bytes, the first of these that can
// hold it (the path of the socket must fit a socket address):
//   $XDG_RUNTIME_DIR/quorvan, when XDG_RUNTIME_DIR is set (absolute);
//   $HOME/.local/state/quorvan/run, when HOME is set (absolute) and the folder can be made
//     there, so that no other user can take its place in a shared /tmp;
//   /tmp/quorvan-UID.
// The folder is created mode 0700 when missing. A folder that is not a real directory of this
// user closed to everybody else is refused: the result is empty and the last error
// ERROR_ACCESS_DENIED, since another user could read or plant mailslots in it. Every failure
// is recorded for GetMailslotFailureText with the folder and its cause.
std::string runtimeDirectory(size_t socketNameLength);

// Records what the calling thread's last mailslot operation failed on ("WHAT: CAUSE").
void setMailslotFailure(const std::string& what, const std::string& cause);
// The same with the system's text for errno as the cause; also sets the last error from it
// and returns FALSE, for the usual failure path.
BOOL failMailslotWithErrno(const std::string& what);

} // namespace platform
