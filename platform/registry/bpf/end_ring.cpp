/*
 * Reads records from a BPF ring buffer through shared memory: open maps its pages, consume hands
 * finished records to a callback and gives their space back to the kernel by advancing the
 * reader's position, and the destructor unmaps what open managed to map.
 */
#include "platform/registry/bpf/end_ring.h"

#include <linux/bpf.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::registry {

EndRing::~EndRing() {
    if (consumer_) munmap(consumer_, page_);
    if (producer_) munmap(const_cast<unsigned long*>(producer_), page_ + bytes_);
}

// The map's pages: the reader's place, the writer's place, then the data.
int EndRing::open(int mapFd, size_t bytes) {
    page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void* consumer = mmap(nullptr, page_, PROT_READ | PROT_WRITE, MAP_SHARED, mapFd, 0);
    if (consumer == MAP_FAILED) return -errno;
    consumer_ = static_cast<unsigned long*>(consumer);
    void* producer =
        mmap(nullptr, page_ + bytes, PROT_READ, MAP_SHARED, mapFd, static_cast<off_t>(page_));
    // The consumer page stays mapped on this path; the destructor releases it.
    if (producer == MAP_FAILED) return -errno;
    producer_ = static_cast<const unsigned long*>(producer);
    data_ = static_cast<const unsigned char*>(producer) + page_;
    bytes_ = bytes;
    return 0;
}

void EndRing::consume(void (*take)(void*, const void*, size_t), void* context) {
    if (!consumer_ || !producer_) return;
    // Masking needs a ring size that is a power of two. Positions only grow and are masked when
    // used as an index.
    const size_t mask = bytes_ - 1;
    unsigned long at = __atomic_load_n(consumer_, __ATOMIC_ACQUIRE);
    const unsigned long written = __atomic_load_n(producer_, __ATOMIC_ACQUIRE);
    while (at < written) {
        // Each record starts on 8 bytes with an 8-byte header, so a header never wraps round.
        const auto* header = reinterpret_cast<const __u32*>(data_ + (at & mask));
        const __u32 length = __atomic_load_n(header, __ATOMIC_ACQUIRE);
        if (length & BPF_RINGBUF_BUSY_BIT) break; // still being written
        const size_t size = length & ~(BPF_RINGBUF_BUSY_BIT | BPF_RINGBUF_DISCARD_BIT);
        if (!(length & BPF_RINGBUF_DISCARD_BIT)) {
            const size_t start = (at + BPF_RINGBUF_HDR_SZ) & mask;
            if (start + size <= bytes_) {
                take(context, data_ + start, size);
            } else {
                // In a 4096-byte ring, a 24-byte record whose header is at 4080 has its data at
                // 4088: 8 bytes come from the end and 16 from the beginning.
                wrapped_.resize(size);
                const size_t first = bytes_ - start;
                std::memcpy(wrapped_.data(), data_ + start, first);
                std::memcpy(wrapped_.data() + first, data_, size - first);
                take(context, wrapped_.data(), size);
            }
        }
        at += (size + BPF_RINGBUF_HDR_SZ + 7) & ~size_t{7};
        // The kernel may reuse the space from here on, so take must be done with the data when it
        // returns.
        __atomic_store_n(consumer_, at, __ATOMIC_RELEASE);
    }
}

} // namespace platform::registry
