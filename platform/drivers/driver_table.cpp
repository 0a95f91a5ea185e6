#include "platform/driver.h"

#include "platform/drivers/headless/headless.h"
#include "platform/drivers/text/text.h"
#ifdef QUORVAN_HAVE_TTY
#include "platform/drivers/tty/tty.h"
#endif

namespace platform {

const std::vector<DriverEntry>& driverTable() {
    static const std::vector<DriverEntry> table = {
#ifdef QUORVAN_HAVE_TTY
        {"tty", "interactive, in a terminal", createTtyDriver},
#endif
        {"text", "frames as plain text on standard output", createTextDriver},
        {"headless", "in memory, for tests", createHeadlessDriver},
    };
    return table;
}

} // namespace platform
