// The program's main: hands the build's drivers to the layer, answers --help and --version,
// or picks the display, hands the program's resource script to the layer, runs WinMain with
// the command-line tail and gives the display back.
#include "platform/drivers/driver_table.h"
#include "platform/entry/options.h"
#include "platform/platform.h"
#include "platform/registry/process_records.h"
#include "platform/window/display.h"

#include <clocale>
#include <string>

int main(int argc, char** argv) {
    // The user's locale decides the character set the terminal shows (UTF-8 for names past
    // ASCII). Only that: numbers are read and written with a '.' whatever the locale.
    std::setlocale(LC_CTYPE, "");
    platform::useDrivers(platform::buildDrivers());
    if (const std::optional<int> status = platform::answerOption(argc, argv)) return *status;
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) tail += ' ';
        tail += argv[i];
    }
    if (!platform::registry::CheckProcessSource()) return 1;                // it said why
    if (!platform::startDisplay()) return platform::displayFailureStatus(); // it said why
    platform::closeMainWindowOnSignals();
    SetModuleResources(&ProgramResources);
    const int result = WinMain(nullptr, nullptr, tail.data(), SW_SHOWNORMAL);
    platform::stopDisplay();
    return platform::displayExitStatus(result);
}
