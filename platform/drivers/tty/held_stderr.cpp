#include "platform/drivers/tty/held_stderr.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace platform::tty {
namespace {

int savedFd = -1; // the terminal, while standard error is held
int heldFd = -1;

// A sanitizer reports straight to its file and ends the process at once: its report goes to
// the terminal, garbled or not, rather than into the held file where it would be lost.
void SetSanitizerReport([[maybe_unused]] int fd) {
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<intptr_t>(fd)));
#endif
}

bool SameTerminal(int a, int b) {
    struct stat first {
    }, second{};
    return isatty(a) && isatty(b) && fstat(a, &first) == 0 && fstat(b, &second) == 0 &&
           first.st_rdev == second.st_rdev;
}

} // namespace

void holdStandardError() {
    if (savedFd >= 0 || !SameTerminal(STDERR_FILENO, STDOUT_FILENO)) return;
    const int held = memfd_create("quorvan-stderr", MFD_CLOEXEC);
    if (held < 0) return;
    std::fflush(stderr);
    const int saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (saved < 0 || dup2(held, STDERR_FILENO) < 0) {
        if (saved >= 0) close(saved);
        close(held);
        return;
    }
    savedFd = saved;
    heldFd = held;
    SetSanitizerReport(saved);
}

void releaseStandardError() {
    if (savedFd < 0) return;
    dup2(savedFd, STDERR_FILENO);
    SetSanitizerReport(STDERR_FILENO);
    close(savedFd);
    savedFd = -1;
    char chunk[4096];
    off_t at = 0;
    ssize_t got;
    bool writing = true;
    while (writing && (got = pread(heldFd, chunk, sizeof chunk, at)) > 0) {
        for (ssize_t done = 0; writing && done < got;) {
            const ssize_t n = write(STDERR_FILENO, chunk + done, static_cast<size_t>(got - done));
            writing = n > 0;
            done += n;
        }
        at += got;
    }
    close(heldFd);
    heldFd = -1;
}

} // namespace platform::tty
