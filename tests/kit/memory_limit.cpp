#include "tests/kit/memory_limit.h"

#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer reserves its shadow memory up front, so an address-space limit would not
// show; its own options make large requests return null instead of ending the program.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1:max_allocation_size_mb=512";
}

void LimitMemory() {}
#else
void LimitMemory() {
    rlimit limit{512u << 20, 512u << 20};
    setrlimit(RLIMIT_AS, &limit);
}
#endif
