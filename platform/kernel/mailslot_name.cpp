#include "platform/kernel/mailslot_name.h"

#include "platform/kernel/runtime_dir.h"

#include <cstring>
#include <strings.h>
#include <sys/socket.h>
#include <sys/un.h>

namespace platform {
namespace {

constexpr char prefix[] = "\\\\.\\mailslot\\";
constexpr size_t prefixLength = sizeof prefix - 1;

} // namespace

bool isMailslotName(const char* fileName) {
    // The platform compares names without regard to case.
    return fileName && strncasecmp(fileName, prefix, prefixLength) == 0;
}

std::string mailslotPath(const char* fileName) {
    std::string name = fileName + prefixLength;
    // Names stay flat inside the runtime folder: no separators, nothing that walks out of it,
    // and no leading dot, which marks the folder's own lock files.
    if (name.empty() || name[0] == '.' || name.find_first_of("/\\") != std::string::npos) {
        setMailslotFailure(fileName, "not a plain name");
        SetLastError(ERROR_INVALID_NAME);
        return {};
    }
    std::string folder = runtimeDirectory(name.size());
    if (folder.empty()) return {};
    std::string path = folder + "/" + name;
    if (path.size() >= sizeof(sockaddr_un::sun_path)) {
        setMailslotFailure(path, "too long for a socket address");
        SetLastError(ERROR_INVALID_NAME);
        return {};
    }
    return path;
}

std::string mailslotLockPath(const std::string& socketPath) {
    size_t slash = socketPath.rfind('/');
    return socketPath.substr(0, slash + 1) + "." + socketPath.substr(slash + 1) + ".lock";
}

sockaddr_un socketAddress(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

} // namespace platform
