#include "platform/kernel/file_error.h"
#include "platform/kernel/file_object.h"
#include "platform/kernel/replace_steps.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

void (*replaceStepHook)(ReplaceStep) = nullptr;
bool replaceNamedOnly = false;

namespace {

void reached(ReplaceStep step) {
    if (replaceStepHook) replaceStepHook(step);
}

// Sets the last error from error and leaves it in errno too, for the caller's words.
BOOL fail(int error) {
    SetLastError(errorFromErrno(error));
    errno = error;
    return FALSE;
}

// The file that a save to path replaces: path itself or, where it is a link, the file the
// links lead to, so that the link stays and the file it names gets the new contents. A
// missing name is no failure: a new file takes it. False with errno on failure.
bool followLinks(std::string* path) {
    for (int links = 0;; ++links) {
        struct stat info {};
        if (lstat(path->c_str(), &info) != 0) return errno == ENOENT;
        if (!S_ISLNK(info.st_mode)) return true;
        if (links == 40) {
            errno = ELOOP;
            return false;
        }
        char to[PATH_MAX];
        const ssize_t length = readlink(path->c_str(), to, sizeof to);
        if (length < 0) return false;
        if (length == (ssize_t)sizeof to) {
            errno = ENAMETOOLONG;
            return false;
        }
        const std::string link(to, (size_t)length);
        const size_t slash = path->rfind('/');
        if (link[0] == '/' || slash == std::string::npos)
            *path = link;
        else
            *path = path->substr(0, slash + 1) + link;
    }
}

// Tries make with names of the form ".quorvan-XXXXXXXX.tmp" until one is not taken; make
// returns 0 or the errno of its failure. The name made is left in *name. 0 or the errno.
int withTemporaryName(std::string* name, const std::function<int(const char*)>& make) {
    std::random_device seed;
    std::mt19937 random(seed());
    const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    int error = EEXIST;
    for (int tries = 0; tries < 100 && error == EEXIST; ++tries) {
        *name = ".quorvan-";
        for (int i = 0; i < 8; ++i)
            *name += letters[random() % (sizeof letters - 1)];
        *name += ".tmp";
        error = make(name->c_str());
    }
    if (error) name->clear();
    return error;
}

// Gives the unnamed file fd the name in folder. Linking by the descriptor itself asks for a
// capability most users lack; the file's entry in /proc links it for its opener.
int linkUnnamed(int fd, int folder, const char* name) {
    if (linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0) return 0;
    if (errno != ENOENT && errno != EPERM) return errno;
    char proc[48];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    return linkat(AT_FDCWD, proc, folder, name, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

class ReplacementFile : public FileObject {
  public:
    ReplacementFile(int folderFd, int fileFd, std::string leafName, std::string temporaryName,
                    bool replacesFile)
        : folder(folderFd), fd(fileFd), leaf(std::move(leafName)),
          temporary(std::move(temporaryName)), replacing(replacesFile) {}

    // A file never committed goes: unnamed, it vanishes with its descriptor.
    ~ReplacementFile() override {
        const int error = errno; // a failure's cause outlives the cleaning up
        close(fd);
        if (!temporary.empty()) unlinkat(folder, temporary.c_str(), 0);
        close(folder);
        errno = error;
    }

    BOOL write(const void* buffer, DWORD size, DWORD* written) override {
        const char* bytes = static_cast<const char*>(buffer);
        DWORD done = 0;
        while (done < size) {
            const ssize_t count = ::write(fd, bytes + done, size - done);
            if (count < 0 && errno == EINTR) continue;
            if (count < 0) return fail(errno);
            done += (DWORD)count;
        }
        if (written) *written = done;
        reached(ReplaceStep::Written);
        return TRUE;
    }

    BOOL read(void*, DWORD, DWORD*) override {
        SetLastError(ERROR_ACCESS_DENIED); // written only, until it is a file like any
        return FALSE;
    }

    BOOL commit() {
        if (fsync(fd) != 0) return fail(errno);
        reached(ReplaceStep::Flushed);
        if (temporary.empty()) {
            // A new name takes the file in one step. No call puts an unnamed file in the
            // place of a name, so a file to replace (or a name taken meanwhile) is first
            // given a name of its own beside it, and that is renamed over the target.
            int error = replacing ? EEXIST : linkUnnamed(fd, folder, leaf.c_str());
            if (error == EEXIST) {
                error = withTemporaryName(
                    &temporary, [this](const char* name) { return linkUnnamed(fd, folder, name); });
                if (!error) reached(ReplaceStep::Linked);
            }
            if (error) return fail(error);
        }
        if (!temporary.empty()) {
            if (renameat(folder, temporary.c_str(), folder, leaf.c_str()) != 0) return fail(errno);
            temporary.clear();
        }
        reached(ReplaceStep::Named);
        // The name is only as lasting as the folder's entry for it.
        if (fsync(folder) != 0) return fail(errno);
        reached(ReplaceStep::FolderFlushed);
        return TRUE;
    }

  private:
    int folder;
    int fd;
    std::string leaf;
    std::string temporary; // the file's name while it has one that is not the target's
    bool replacing;
};

HANDLE failedHandle(int error) {
    fail(error);
    return INVALID_HANDLE_VALUE;
}

} // namespace

} // namespace platform

using platform::ReplaceStep;

HANDLE CreateReplacementFileA(LPCSTR target, BOOL* notRegular) {
    *notRegular = FALSE;
    std::string path = target;
    if (!platform::followLinks(&path)) return platform::failedHandle(errno);
    const size_t slash = path.rfind('/');
    const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string folderName = ".";
    if (slash != std::string::npos) folderName = slash == 0 ? "/" : path.substr(0, slash);
    if (leaf.empty()) return platform::failedHandle(EISDIR);

    const int folder = open(folderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return platform::failedHandle(errno);
    struct stat old {};
    const bool replacing = fstatat(folder, leaf.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    const int error = replacing ? 0 : errno;
    if (replacing ? !S_ISREG(old.st_mode) : error != ENOENT) {
        close(folder);
        *notRegular = replacing ? TRUE : FALSE;
        return platform::failedHandle(replacing ? EINVAL : error);
    }

    // Unnamed in the folder until it is whole: a save that ends early leaves nothing.
    int fd = platform::replaceNamedOnly
                 ? -1
                 : openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    std::string temporary;
    // A file system without unnamed files refuses them so; any other failure is the folder's.
    if (fd < 0 && (platform::replaceNamedOnly || errno == EOPNOTSUPP || errno == EISDIR)) {
        const int made = platform::withTemporaryName(&temporary, [&](const char* name) {
            fd = openat(folder, name, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0666);
            return fd < 0 ? errno : 0;
        });
        if (made) errno = made;
    }
    if (fd < 0) {
        const int failure = errno;
        close(folder);
        return platform::failedHandle(failure);
    }
    auto file = std::make_shared<platform::ReplacementFile>(folder, fd, leaf, temporary, replacing);
    // The replacement keeps the permissions of the file it replaces.
    if (replacing && fchmod(fd, old.st_mode & 07777) != 0) return platform::failedHandle(errno);
    platform::reached(ReplaceStep::Created);
    return platform::addHandle(file);
}

BOOL CommitReplacementFile(HANDLE file) {
    auto object = platform::findHandleOf<platform::ReplacementFile>(file);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        errno = EBADF;
        return FALSE;
    }
    return object->commit();
}
