// A program that ends fatally on the display QUORVAN_DRIVER names, with its first argument
// as the text, as the kit's fatal errors end a program.
#include "platform/drivers/driver_table.h"
#include "platform/platform.h"
#include "platform/window/display.h"

int main(int argc, char** argv) {
    platform::useDrivers(platform::buildDrivers());
    if (!platform::startDisplay()) return 2;
    FatalAppExitA(0, argc > 1 ? argv[1] : "fatal");
    return 0; // not reached: the fatal end exits with status 1
}
