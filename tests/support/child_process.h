// A program started for a test with variables set in its environment (NAME=value, or NAME
// alone to remove one), standard input from /dev/null, standard error to a file when one is
// named, and in a folder of the test's choosing; its exit status is polled for with a deadline, and
// it is killed if it still runs when the object goes.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace quorvan::test {

class ChildProcess {
  public:
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                 const std::string& folder, const std::string& errorFile = "");
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // The exit status (128 + the signal that ended it); none at the deadline.
    std::optional<int> waitForExit(std::chrono::milliseconds deadline);

  private:
    int pid_ = -1;
    std::optional<int> status_;
};

} // namespace quorvan::test
