// A program whose first act is a fatal error of the kit: with no log server to be had, its
// message window shows the log client's failure until the user acknowledges it.
#include "kit/kit_fatal.h"
#include "platform/platform.h"

const RESOURCESCRIPT ProgramResources = {nullptr, 0};
const char ProgramUsage[] = "Usage: fatal_program\n";
const char ProgramVersion[] = "fatal_program 1";

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    KitFatal("cWin assertWMI() failure");
}
