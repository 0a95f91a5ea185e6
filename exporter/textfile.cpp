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

bool ReplaceTextfile(Textfile& textfile, std::string_view text, std::string& error) {
    // The collector reads only names ending in .prom, so the temporary file is passed over.
    std::string temporary = textfile.directory + "/.quorvan.prom.XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    int failure = 0;
    // Readable by the collector, which runs as a user of its own.
    if (fchmod(fd, 0644) != 0) failure = errno;
    for (size_t done = 0; !failure && done < text.size();) {
        const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno != EINTR) failure = errno;
        if (wrote > 0) done += static_cast<size_t>(wrote);
    }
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
