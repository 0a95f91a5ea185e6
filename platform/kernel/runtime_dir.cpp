#include "platform/kernel/runtime_dir.h"

#include "platform/kernel/file_error.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::string folderPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // XDG base directory rules allow only absolute paths here.
    if (runtime && runtime[0] == '/') return std::string(runtime) + "/quorvan";
    return "/tmp/quorvan-" + std::to_string(geteuid());
}

} // namespace

std::string runtimeDirectory() {
    std::string path = folderPath();
    if (mkdir(path.c_str(), 0700) == 0) {
        // The umask may have taken bits away; the folder must at least be usable by us.
        chmod(path.c_str(), 0700);
    } else if (errno != EEXIST) {
        failWithErrno();
        return {};
    }
    // O_NOFOLLOW: a symbolic link planted in place of the folder is refused, not followed.
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return {};
    }
    struct stat info {};
    bool ours = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
                (info.st_mode & 077) == 0;
    close(fd);
    if (!ours) {
        SetLastError(ERROR_ACCESS_DENIED);
        return {};
    }
    return path;
}

} // namespace platform
