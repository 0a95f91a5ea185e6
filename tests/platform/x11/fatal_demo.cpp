// A program that ends fatally on the desktop display, with its first argument as the text, as
// the kit's fatal errors end a program.
#include "platform/drivers/x11/x11.h"
#include "platform/platform.h"
#include "platform/window/display.h"

#include <vector>

int main(int argc, char** argv) {
    static const std::vector<platform::DriverEntry> desktop = {
        {"x11", "windows on an X display", platform::createX11Driver}};
    platform::useDrivers(desktop);
    if (!platform::startDisplay()) return 2;
    FatalAppExitA(0, argc > 1 ? argv[1] : "fatal");
    return 0; // not reached: the fatal end exits with status 1
}
