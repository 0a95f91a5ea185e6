// Idle processes that a benchmark starts and ends itself, with the limits they need raised.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class Idlers {
  public:
    // Starts count processes that pause until they are ended. Where the kernel's pid range
    // leaves too little room for them beside the machine's own, it is widened for their
    // lifetime (root only); without room, or when a fork fails, ok() is false and why says so.
    explicit Idlers(int count);
    ~Idlers();
    Idlers(const Idlers&) = delete;
    Idlers& operator=(const Idlers&) = delete;

    size_t size() const { return pids_.size(); }
    bool ok() const { return why_.empty(); }
    const std::string& why() const { return why_; }

  private:
    std::vector<pid_t> pids_;
    long oldPidMax_ = 0; // the pid range to give back, or 0
    std::string why_;
};

// The processes /proc lists now.
int ListedProcesses();
