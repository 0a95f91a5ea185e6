// The program's main: answers --help and --version, or picks the display, hands the
// program's resource script to the layer, runs WinMain with the command-line tail and gives
// the display back.
#include "platform/platform.h"
#include "platform/window/display.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    // Only a first argument that is exactly one of the two options is read as one; any other
    // tail, however it starts, is the program's own (a parameter file may be called "-x").
    if (argc >= 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(ProgramUsage, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        std::puts(ProgramVersion);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) tail += ' ';
        tail += argv[i];
    }
    if (!platform::startDisplay()) {
        std::fputs("no display driver could start\n", stderr);
        return 1;
    }
    platform::closeMainWindowOnSignals();
    SetModuleResources(&ProgramResources);
    const int result = WinMain(nullptr, nullptr, tail.data(), SW_SHOWNORMAL);
    platform::stopDisplay();
    return platform::displayExitStatus(result);
}
