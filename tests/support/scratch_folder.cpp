/*
 * Makes a uniquely named folder under /tmp and deletes it with its contents on destruction.
 */
#include "tests/support/scratch_folder.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace quorvan::test {

ScratchFolder::ScratchFolder(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    char real[PATH_MAX];
    if (!mkdtemp(pattern.data()) || !realpath(pattern.c_str(), real))
        throw std::runtime_error("cannot make a folder " + pattern + ": " + std::strerror(errno));
    path_ = real;
}

ScratchFolder::~ScratchFolder() {
    // With an error_code remove_all reports failure without throwing; an exception leaving a
    // destructor would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

} // namespace quorvan::test
