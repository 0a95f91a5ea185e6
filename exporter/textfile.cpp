/*
 * Replaces a text file as a whole through a temporary file beside it. ReplaceTextfile does one
 * attempt and reports its reason; WriteTextfile wraps it and uses the failing flag to print only
 * when the outcome changes. SetTextfileDirectory must come first, as the others use its paths.
 */
#include "exporter/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void SetTextfileDirectory(Textfile& textfile, const std::string& directory) {
    textfile.directory = directory;
    textfile.path = directory + "/quorvan.prom";
}

namespace {

// A new temporary file in the folder: the collector reads only names ending in .prom, so it
// passes over this one. -1 with the reason in error when none can be made.
int MakeTemporary(const Textfile& textfile, std::string& temporary, std::string& error) {
    // mkostemp puts the real name over the X's in place. The same folder keeps the later rename
    // within one file system.
    temporary = textfile.directory + "/.quorvan.prom.XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) error = std::strerror(errno);
    return fd;
}

} // namespace

bool TextfileFolderWritable(const Textfile& textfile, std::string& error) {
    std::string temporary;
    const int fd = MakeTemporary(textfile, temporary, error);
    if (fd < 0) return false;
    close(fd);
    unlink(temporary.c_str());
    return true;
}

bool ReplaceTextfile(Textfile& textfile, std::string_view text, std::string& error) {
    std::string temporary;
    const int fd = MakeTemporary(textfile, temporary, error);
    if (fd < 0) return false;
    // Holds the first error, since later calls may change errno.
    int failure = 0;
    // Readable by the collector, which runs as a user of its own.
    if (fchmod(fd, 0644) != 0) failure = errno;
    // write may take only part: after 4096 of 10000 bytes, the next call offers the remaining
    // 5904. An interrupted call is repeated.
    for (size_t done = 0; !failure && done < text.size();) {
        const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno != EINTR) failure = errno;
        if (wrote > 0) done += static_cast<size_t>(wrote);
    }
    // Closed before the rename, because close can still report a failed write.
    if (close(fd) != 0 && !failure) failure = errno;
    if (!failure && rename(temporary.c_str(), textfile.path.c_str()) != 0) failure = errno;
    if (failure) {
        unlink(temporary.c_str());
        error = std::strerror(failure);
        return false;
    }
    return true;
}

void WriteTextfile(Textfile& textfile, std::string_view text) {
    std::string error;
    if (ReplaceTextfile(textfile, text, error)) {
        if (textfile.failing)
            std::fprintf(stderr, "quorvan-exporter: %s: written again\n", textfile.path.c_str());
        textfile.failing = false;
        return;
    }
    if (!textfile.failing)
        std::fprintf(stderr,
                     "quorvan-exporter: %s: cannot write (%s); the last whole file stays until "
                     "a write succeeds\n",
                     textfile.path.c_str(), error.c_str());
    textfile.failing = true;
}
