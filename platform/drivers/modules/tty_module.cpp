// The entry of the tty display's module.
#include "platform/drivers/display_module.h"
#include "platform/drivers/tty/tty.h"

platform::Driver* quorvanCreateDisplayDriver() {
    return platform::createTtyDriver().release();
}
