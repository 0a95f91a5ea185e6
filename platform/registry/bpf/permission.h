// Whether this process may load the BPF source, before libbpf is asked to.
#pragma once

#include <string>

namespace platform::registry {

constexpr char KernelBtfPath[] = "/sys/kernel/btf/vmlinux";

// Empty when the process holds what loading a task iterator needs and the kernel has BTF,
// else what is missing.
std::string WhyBpfIsOutOfReach();

} // namespace platform::registry
