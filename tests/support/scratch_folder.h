// A folder of a test's own under /tmp, by its real path (the program under test may print
// it), removed with everything in it when the test is done.
#pragma once

#include <string>

namespace quorvan::test {

class ScratchFolder {
  public:
    // Throws std::runtime_error when the folder cannot be made; GoogleTest reports it.
    explicit ScratchFolder(const std::string& prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    // The path of a name in the folder.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

} // namespace quorvan::test
