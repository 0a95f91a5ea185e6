/*
 * Keeps the table of live objects, which cWinProc searches by window handle. Slots have no order:
 * registerWin takes the first free one, and a removed object's slot is used again. A full table,
 * or removing or verifying an absent object, is fatal.
 */
#include "kit/cwin/cwin.h"
#include "kit/kit_fatal.h"

cWin* winTable[cWinMaxNW];

namespace {

int slotOf(const cWin* w) {
    for (int i = 0; i < cWinMaxNW; ++i)
        if (winTable[i] == w) return i;
    return -1;
}

} // namespace

int cWin::registerWin(int op) {
    switch (op) {
    case 1: {
        int free = 0;
        while (free < cWinMaxNW && winTable[free]) {
            if (winTable[free] == this) KitFatal("cWin double registered");
            ++free;
        }
        if (free == cWinMaxNW) KitFatal("exceed cWinMaxNW");
        winTable[free] = this;
        return 1;
    }
    case 0: {
        int slot = slotOf(this);
        if (slot < 0) KitFatal("cWin not registered");
        winTable[slot] = nullptr;
        return 1;
    }
    case 2:
        if (slotOf(this) < 0) KitFatal("cWin not registered");
        return 1;
    default:
        return 0;
    }
}
