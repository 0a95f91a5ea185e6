// The ring buffer through which the exit hook hands over ended processes, read here.
#pragma once

#include <cstddef>
#include <vector>

namespace platform::registry {

// libbpf's reader maps the ring's data twice, one copy after the other, so that a record that
// wraps round the end reads as one piece; the whole ring then counts twice in this process's
// resident memory. Here it is mapped once, and a record that wraps round is put together in a
// buffer of its own.
class EndRing {
  public:
    EndRing() = default;
    EndRing(const EndRing&) = delete;
    EndRing& operator=(const EndRing&) = delete;
    ~EndRing();

    // Maps the ring buffer map mapFd, of `bytes` data (a power of 2 pages): 0, or -errno.
    int open(int mapFd, size_t bytes);
    // Hands each record written since the last call to take, in order, and gives its room
    // back to the writer.
    void consume(void (*take)(void* context, const void* record, size_t size), void* context);

  private:
    unsigned long* consumer_ = nullptr;       // the reader's place, which the writer reads
    const unsigned long* producer_ = nullptr; // the writer's, followed by the data
    const unsigned char* data_ = nullptr;
    size_t bytes_ = 0, page_ = 0;
    std::vector<unsigned char> wrapped_; // a record that wraps round, in one piece
};

} // namespace platform::registry
