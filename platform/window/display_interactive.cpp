/*
 * Asks the driver whether it takes input, starting the display if needed.
 */
#include "platform/window/layer.h"

BOOL IsDisplayInteractive(void) {
    return platform::layer::driver().takesInput() ? TRUE : FALSE;
}
