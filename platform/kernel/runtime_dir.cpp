#include "platform/kernel/runtime_dir.h"

#include "platform/kernel/file_error.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {
namespace {

thread_local std::string mailslotFailure;

// Beside the log server's log, in the user's state folder.
constexpr char homeFolder[] = "/.local/state/quorvan/run";

// XDG base directory rules allow only absolute paths in these variables.
std::string absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : "";
}

bool fits(const std::string& folder, size_t socketNameLength) {
    return folder.size() + 1 + socketNameLength < sizeof(sockaddr_un::sun_path);
}

// Makes path with mode 0700 if it is missing; errno tells why not. The umask may have taken
// bits away, and the folder must at least be usable by us.
bool makeFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) == 0) {
        chmod(path.c_str(), 0700);
        return true;
    }
    return errno == EEXIST;
}

// The folders from base (which must exist: a home folder is never made here) down to
// base + below that are missing, made as the last one is (mode 0700: what lies under the
// home folder here is nobody else's business).
bool makeFoldersUnder(const std::string& base, const std::string& below) {
    struct stat info {};
    if (stat(base.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    for (size_t slash = below.find('/', 1); slash != std::string::npos;
         slash = below.find('/', slash + 1)) {
        if (!makeFolder(base + below.substr(0, slash))) return false;
    }
    return makeFolder(base + below);
}

// Whether the folder at path, which exists, is this user's own and closed to others; records
// the cause when not.
bool isOwnFolder(const std::string& path) {
    // O_NOFOLLOW: a symbolic link planted in place of the folder is refused, not followed.
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        struct stat link {};
        const bool found = lstat(path.c_str(), &link) == 0;
        setMailslotFailure(path, found && S_ISLNK(link.st_mode)    ? "a symbolic link, not a folder"
                                 : found && !S_ISDIR(link.st_mode) ? "not a folder"
                                                                   : std::strerror(error));
        return false;
    }
    struct stat info {};
    const bool known = fstat(fd, &info) == 0;
    const int error = errno;
    close(fd);
    if (!known)
        setMailslotFailure(path, std::strerror(error));
    else if (info.st_uid != geteuid())
        setMailslotFailure(path, "owned by user " + std::to_string(info.st_uid) + ", not by " +
                                     std::to_string(geteuid()));
    else if (info.st_mode & 077) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        setMailslotFailure(path, std::string("open to other users (mode ") + mode + ", not 0700)");
    }
    return known && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

} // namespace

std::string runtimeDirectory(size_t socketNameLength) {
    std::string path;
    const std::string runtime = absoluteVariable("XDG_RUNTIME_DIR");
    const std::string home = absoluteVariable("HOME");
    if (!runtime.empty() && fits(runtime + "/quorvan", socketNameLength)) {
        path = runtime + "/quorvan";
        if (!makeFolder(path)) {
            failMailslotWithErrno(path);
            return {};
        }
    } else if (!home.empty() && fits(home + homeFolder, socketNameLength) &&
               makeFoldersUnder(home, homeFolder)) {
        path = home + homeFolder;
    } else {
        // Only where the home folder cannot be had: another user may have taken this name.
        path = "/tmp/quorvan-" + std::to_string(geteuid());
        if (!makeFolder(path)) {
            failMailslotWithErrno(path);
            return {};
        }
    }
    if (!isOwnFolder(path)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return {};
    }
    return path;
}

void setMailslotFailure(const std::string& what, const std::string& cause) {
    mailslotFailure = what + ": " + cause;
}

BOOL failMailslotWithErrno(const std::string& what) {
    const int error = errno;
    setMailslotFailure(what, std::strerror(error));
    errno = error;
    return failWithErrno();
}

} // namespace platform

DWORD GetMailslotFailureText(LPSTR buffer, DWORD size) {
    const std::string& text = platform::mailslotFailure;
    if (!buffer || size == 0) return static_cast<DWORD>(text.size());
    const size_t copied = std::min<size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
    return static_cast<DWORD>(copied);
}
