// The entry of the x11 display's module.
#include "platform/drivers/display_module.h"
#include "platform/drivers/x11/x11.h"

platform::Driver* quorvanCreateDisplayDriver() {
    return platform::createX11Driver().release();
}
