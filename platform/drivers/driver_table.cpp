#include "platform/drivers/driver_table.h"

#include "platform/drivers/headless/headless.h"
#include "platform/drivers/text/text.h"
#ifdef QUORVAN_HAVE_TTY
#include "platform/drivers/tty/tty.h"
#endif
#ifdef QUORVAN_HAVE_X11
#include "platform/drivers/x11/x11.h"
#endif

namespace platform {

const std::vector<DriverEntry>& buildDrivers() {
    static const std::vector<DriverEntry> table = {
#ifdef QUORVAN_HAVE_TTY
        {"tty", "interactive, in a terminal", createTtyDriver},
#endif
#ifdef QUORVAN_HAVE_X11
        {"x11", "windows on an X display", createX11Driver},
#endif
        {"text", "frames as plain text on standard output", createTextDriver},
        headlessDriverEntry(),
    };
    return table;
}

} // namespace platform
