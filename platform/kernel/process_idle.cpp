#include "platform/kernel/process_idle.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

void reportInputIdle() {
    static std::once_flag reported;
    std::call_once(reported, [] {
        const char* value = std::getenv(idlePipeVariable);
        if (!value) return;
        char* end = nullptr;
        long fd = std::strtol(value, &end, 10);
        unsetenv(idlePipeVariable); // programs this one starts have their own starter
        struct stat info {};
        // Only a pipe above the standard streams can be ours; anything else is left alone.
        if (*end != '\0' || fd < 3 || fd > 65535 || fstat(static_cast<int>(fd), &info) != 0 ||
            !S_ISFIFO(info.st_mode))
            return;
        char idle = 1;
        (void)!write(static_cast<int>(fd), &idle, 1);
        close(static_cast<int>(fd));
    });
}

} // namespace platform
