// Processes that pause until they are ended, for tests and benchmarks that need a machine
// running many: started together, ended together when the object goes (or with the program
// that started them, should it die first).
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace quorvan::test {

class IdleProcesses {
  public:
    // Why count more processes cannot be started here (the system's process and thread
    // limits, this user's, less what already runs, with room to spare for the rest of the
    // machine); empty when they can.
    static std::string whyNot(int count);

    explicit IdleProcesses(int count);
    ~IdleProcesses();
    IdleProcesses(const IdleProcesses&) = delete;
    IdleProcesses& operator=(const IdleProcesses&) = delete;

    // How many were started: fewer than asked when a fork failed.
    int started() const { return static_cast<int>(pids_.size()); }

  private:
    std::vector<pid_t> pids_;
};

} // namespace quorvan::test
