#include "platform/drivers/x11/icon.h"

#include <X11/Xatom.h>

namespace platform::x11 {

#if QUORVAN_HAVE_ICON
namespace {

// Rendered from data/quorvan.svg when the program was built: width, height, then the
// pixels, for each size. Xlib takes 32-bit property values as longs.
const unsigned long kIcon[] = {
#include "quorvan_icon.inc"
};

} // namespace

void setIconLocked(Connection& c, ::Window window) {
    XChangeProperty(c.display(), window, c.atoms().icon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(kIcon),
                    static_cast<int>(sizeof kIcon / sizeof kIcon[0]));
}
#else
// Built where the icon could not be rendered: desktops show their own.
void setIconLocked(Connection&, ::Window) {}
#endif

} // namespace platform::x11
