// Processes that pause until they are killed, for benchmarks at a given process count.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <vector>

class Idlers {
  public:
    // Forks count of them; fewer where fork fails (said on standard error).
    explicit Idlers(int count);
    Idlers(const Idlers&) = delete;
    Idlers& operator=(const Idlers&) = delete;
    ~Idlers();
    size_t size() const { return pids_.size(); }

  private:
    std::vector<pid_t> pids_;
};
