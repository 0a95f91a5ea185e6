#include "platform/registry/bpf/loader.h"

#include <linux/types.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bpf/bpf.h>
#include <bpf/libbpf.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/registry/bpf/permission.h"
#include "task_figures.skel.h"

namespace platform::registry {
namespace {

constexpr int descriptorCount = 6;

// libbpf's first warning since the load began: the cause of a failure, kept for the reason
// rather than printed over the display.
std::string& LibbpfMessage() {
    static std::string message;
    return message;
}

int KeepMessage(libbpf_print_level level, const char* format, va_list args) {
    if (level == LIBBPF_DEBUG) return 0;
    char line[512];
    const int length = std::vsnprintf(line, sizeof line, format, args);
    if (length <= 0 || !LibbpfMessage().empty()) return 0;
    LibbpfMessage().assign(line, strnlen(line, sizeof line - 1));
    while (!LibbpfMessage().empty() && LibbpfMessage().back() == '\n')
        LibbpfMessage().pop_back();
    return 0;
}

// Opens and loads the programs, with the walk or without it.
figures_bpf* Open(unsigned ringBytes, bool walk) {
    // Naming the kernel's BTF file keeps libbpf from searching the modules' BTF for a type
    // the kernel lacks, which needs CAP_SYS_ADMIN.
    LIBBPF_OPTS(bpf_object_open_opts, options, .btf_custom_path = KernelBtfPath);
    figures_bpf* programs = figures_bpf__open_opts(&options);
    if (!programs) return nullptr;
    bpf_map__set_max_entries(programs->maps.exits, ringBytes);
    bpf_program__set_autoload(programs->progs.walk_tasks, walk);
    if (figures_bpf__load(programs) == 0) return programs;
    const int error = errno;
    figures_bpf__destroy(programs);
    errno = error;
    return nullptr;
}

// In the child: loads and attaches the programs; empty, with the descriptors (the walk's
// last, -1 without it), or why not.
std::string Load(int (&descriptors)[descriptorCount], unsigned ringBytes) {
    libbpf_set_print(KeepMessage);
    figures_bpf* programs = Open(ringBytes, true);
    if (!programs) {
        // Kernels before 6.7 have no open-coded task iterator for the walk: the iterator
        // serves alone.
        LibbpfMessage().clear();
        programs = Open(ringBytes, false);
    }
    if (!programs) {
        std::string why = "the BPF programs did not load: " + std::string(std::strerror(errno));
        if (!LibbpfMessage().empty()) why += " (" + LibbpfMessage() + ")";
        return why;
    }
    if (const int error = figures_bpf__attach(programs))
        return "the kernel refused the task iterator or the exit hook: " +
               std::string(std::strerror(-error));
    descriptors[0] = bpf_link__fd(programs->links.every_task);
    descriptors[1] = bpf_link__fd(programs->links.process_exit);
    descriptors[2] = bpf_map__fd(programs->maps.exits);
    descriptors[3] = bpf_map__fd(programs->maps.lost_ends);
    descriptors[4] = bpf_map__fd(programs->maps.listing);
    if (bpf_program__autoload(programs->progs.walk_tasks))
        descriptors[5] = bpf_program__fd(programs->progs.walk_tasks);
    return {};
}

// Sends why, and the descriptors up to the first -1 with an empty one.
void Send(int socket, const std::string& why, const int (&descriptors)[descriptorCount]) {
    size_t count = 0;
    while (count < descriptorCount && descriptors[count] >= 0)
        ++count;
    char control[CMSG_SPACE(sizeof descriptors)] = {};
    char empty = 0;
    iovec text{why.empty() ? &empty : const_cast<char*>(why.data()), why.empty() ? 1 : why.size()};
    msghdr message{};
    message.msg_iov = &text;
    message.msg_iovlen = 1;
    if (why.empty()) {
        message.msg_control = control;
        message.msg_controllen = CMSG_SPACE(sizeof(int) * count);
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int) * count);
        std::memcpy(CMSG_DATA(header), descriptors, sizeof(int) * count);
    }
    (void)sendmsg(socket, &message, MSG_NOSIGNAL);
}

// Receives what Send sent: true with the descriptors, else false with why.
bool Receive(int socket, LoadedPrograms& loaded, std::string& why) {
    char control[CMSG_SPACE(sizeof(int) * descriptorCount)] = {};
    char text[1024];
    iovec buffer{text, sizeof text};
    msghdr message{};
    message.msg_iov = &buffer;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t got = recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
    if (got <= 0) {
        why = "the process that loads the BPF programs ended without a word";
        return false;
    }
    // All the descriptors, or all but the walk's.
    const cmsghdr* header = CMSG_FIRSTHDR(&message);
    if (!header || header->cmsg_type != SCM_RIGHTS ||
        (header->cmsg_len != CMSG_LEN(sizeof(int) * descriptorCount) &&
         header->cmsg_len != CMSG_LEN(sizeof(int) * (descriptorCount - 1)))) {
        why.assign(text, static_cast<size_t>(got));
        return false;
    }
    int descriptors[descriptorCount] = {-1, -1, -1, -1, -1, -1};
    std::memcpy(descriptors, CMSG_DATA(header), header->cmsg_len - CMSG_LEN(0));
    loaded = {descriptors[0], descriptors[1], descriptors[2],
              descriptors[3], descriptors[4], descriptors[5]};
    return true;
}

} // namespace

bool LoadPrograms(LoadedPrograms& loaded, std::string& why, unsigned ringBytes) {
    int sockets[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets) != 0) {
        why = "no socket to the loading process: " + std::string(std::strerror(errno));
        return false;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(sockets[0]);
        int descriptors[descriptorCount] = {-1, -1, -1, -1, -1, -1};
        Send(sockets[1], Load(descriptors, ringBytes), descriptors);
        _exit(0);
    }
    close(sockets[1]);
    bool ok = false;
    if (child < 0)
        why = "no process to load the BPF programs: " + std::string(std::strerror(errno));
    else
        ok = Receive(sockets[0], loaded, why);
    close(sockets[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return ok;
}

void ClosePrograms(LoadedPrograms& loaded) {
    for (int* fd : {&loaded.iteratorLink, &loaded.exitLink, &loaded.exitsMap, &loaded.lostMap,
                    &loaded.listingMap, &loaded.walkProgram}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

} // namespace platform::registry
