/*
 * Builds the display table once, on the first call, and hands out that same table afterwards. The
 * tty and x11 entries exist only under their macros and load a module when their function is
 * called.
 */
#include "platform/drivers/driver_table.h"

#include "platform/drivers/display_module.h"
#include "platform/drivers/headless/headless.h"
#include "platform/drivers/text/text.h"

namespace platform {

const std::vector<DriverEntry>& buildDrivers() {
    static const std::vector<DriverEntry> table = {
#ifdef QUORVAN_HAVE_TTY
        {"tty", "interactive, in a terminal", [] { return loadDisplayModule("tty"); }},
#endif
#ifdef QUORVAN_HAVE_X11
        {"x11", "windows on an X display", [] { return loadDisplayModule("x11"); }},
#endif
        {"text", "frames as plain text on standard output", createTextDriver},
        headlessDriverEntry(),
    };
    return table;
}

} // namespace platform
