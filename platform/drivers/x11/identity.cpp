#include "platform/drivers/x11/identity.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace platform::x11 {

namespace {

#if QUORVAN_HAVE_ICON
// Rendered from data/quorvan.svg when the program was built: width, height, then the
// pixels, for each size. Xlib takes 32-bit property values as longs.
const unsigned long kIcon[] = {
#include "quorvan_icon.inc"
};
#endif

} // namespace

void setIdentityLocked(Connection& c, ::Window window) {
    XClassHint hint{const_cast<char*>("quorvan"), const_cast<char*>("Quorvan")};
    XSetClassHint(c.display(), window, &hint);
#if QUORVAN_HAVE_ICON
    XChangeProperty(c.display(), window, c.atoms().icon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(kIcon),
                    static_cast<int>(sizeof kIcon / sizeof kIcon[0]));
#endif
}

} // namespace platform::x11
