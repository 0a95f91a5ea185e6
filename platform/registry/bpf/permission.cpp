#include "platform/registry/bpf/permission.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform::registry {
namespace {

bool Holds(const __user_cap_data_struct (&data)[2], int capability) {
    return data[capability / 32].effective & (1u << (capability % 32));
}

} // namespace

std::string WhyBpfIsOutOfReach() {
    // Task iterators are tracing programs: CAP_BPF for the program and CAP_PERFMON for what
    // it reads of the kernel, or CAP_SYS_ADMIN, which holds both (and is what kernels before
    // 5.8 ask for).
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0) return "its capabilities cannot be read";
    if (!Holds(data, CAP_SYS_ADMIN) && !(Holds(data, CAP_BPF) && Holds(data, CAP_PERFMON)))
        return "not permitted: loading it needs root, or CAP_BPF with CAP_PERFMON";
    if (access(KernelBtfPath, R_OK) != 0) return "the kernel has no BTF (/sys/kernel/btf/vmlinux)";
    return {};
}

} // namespace platform::registry
