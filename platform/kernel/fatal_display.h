// The running display's part in a fatal end: FatalAppExitA shows its text there and has the
// display given back. The window system sets it when a display starts; until then a fatal
// end only writes to standard error.
#pragma once

#include <string_view>

namespace platform::kernel {

using FatalDisplay = void (*)(std::string_view text);

void setFatalDisplay(FatalDisplay show);

} // namespace platform::kernel
