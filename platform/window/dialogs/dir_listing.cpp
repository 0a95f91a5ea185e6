#include "platform/window/dialogs/dir_listing.h"

#include "platform/platform.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

namespace platform::dialogs {

namespace {

bool hasWildcard(std::string_view text) {
    return text.find_first_of("*?[") != std::string_view::npos;
}

bool isRoot(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    const bool root = real && std::string_view(real) == "/";
    free(real);
    return root;
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return stat(path.empty() ? "." : path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Which DDL_* kinds a folder entry belongs to. Hidden files are the dot files; system files
// are what is neither a regular file nor a folder (devices, sockets, pipes); read-only files
// are those without the owner's write permission.
unsigned kindsOf(const std::string& name, const struct stat& info) {
    unsigned kinds = 0;
    if (name[0] == '.') kinds |= DDL_HIDDEN;
    if (S_ISDIR(info.st_mode)) return kinds | DDL_DIRECTORY;
    if (!S_ISREG(info.st_mode)) kinds |= DDL_SYSTEM;
    if (!(info.st_mode & S_IWUSR)) kinds |= DDL_READONLY;
    return kinds;
}

// Without DDL_EXCLUSIVE a file is listed when every kind it has is asked for, so a plain
// read-write file always is; with it, only files of an asked kind are.
bool fileAdmitted(unsigned kinds, unsigned flags) {
    const unsigned asked = flags & (DDL_READONLY | DDL_HIDDEN | DDL_SYSTEM);
    return (flags & DDL_EXCLUSIVE) ? (kinds & asked) != 0 : (kinds & ~asked) == 0;
}

} // namespace

PathPattern splitPathPattern(std::string_view pattern) {
    const std::string whole(pattern);
    if (whole.empty()) return {"", "*.*"};
    if (!hasWildcard(whole) && isFolder(whole)) return {whole, "*.*"};
    const size_t slash = whole.rfind('/');
    if (slash == std::string::npos) return {"", whole};
    PathPattern split{whole.substr(0, slash == 0 ? 1 : slash), whole.substr(slash + 1)};
    if (split.filter.empty()) split.filter = "*.*";
    return split;
}

bool matchesFilter(const std::string& name, const std::string& filter) {
    if (fnmatch(filter.c_str(), name.c_str(), FNM_PERIOD) == 0) return true;
    const size_t n = filter.size();
    if (n >= 2 && filter.compare(n - 2, 2, ".*") == 0 && name.find('.') == std::string::npos)
        return fnmatch(filter.substr(0, n - 2).c_str(), name.c_str(), FNM_PERIOD) == 0;
    return false;
}

std::optional<std::vector<std::string>> listFolder(const std::string& folder,
                                                   const std::string& filter, unsigned flags) {
    const std::string path = folder.empty() ? "." : folder;
    DIR* dir = opendir(path.c_str());
    if (!dir) return std::nullopt;
    std::vector<std::string> files, folders;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == ".") continue;
        struct stat info {};
        if (stat((path + "/" + name).c_str(), &info) != 0) continue;
        const unsigned kinds = kindsOf(name, info);
        if (kinds & DDL_DIRECTORY) {
            const bool wanted =
                name == ".." ? !isRoot(path) : !(kinds & DDL_HIDDEN) || (flags & DDL_HIDDEN);
            if ((flags & DDL_DIRECTORY) && wanted) folders.push_back("[" + name + "]");
        } else if (fileAdmitted(kinds, flags) && matchesFilter(name, filter)) {
            files.push_back(name);
        }
    }
    closedir(dir);
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    files.insert(files.end(), folders.begin(), folders.end());
    return files;
}

std::string entryName(std::string_view text, bool* isFolder) {
    const bool folder = text.size() >= 2 && text.front() == '[' && text.back() == ']';
    if (isFolder) *isFolder = folder;
    if (!folder) return std::string(text);
    return std::string(text.substr(1, text.size() - 2)) + "/";
}

} // namespace platform::dialogs
