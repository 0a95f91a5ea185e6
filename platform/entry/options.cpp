#include "platform/entry/options.h"

#include "platform/driver.h"
#include "platform/platform.h"

#include <cstdio>
#include <string_view>

namespace platform {

std::optional<int> answerOption(int argc, char** argv) {
    if (argc < 2) return std::nullopt;
    const std::string_view first = argv[1];
    if (first == "--help" || first == "-h") {
        std::fputs(ProgramUsage, stdout);
        // The displays QUORVAN_DRIVER can name are those this build has.
        std::fputs("\nDisplays in this build (QUORVAN_DRIVER):\n", stdout);
        for (const DriverEntry& entry : driverTable())
            std::printf("  %-10s %s\n", entry.name, entry.description);
    } else if (first == "--version")
        std::printf("%s\n", ProgramVersion);
    else
        return std::nullopt;
    // A full disk or a closed pipe is a failure the caller should see.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace platform
