/*
 * Finds the log's path from the environment, opens that file for appending and writes time-stamped
 * lines to it; append needs an open that succeeded.
 */
#include "logsrv/log_file.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

std::string logFilePath() {
    const char* state = std::getenv("XDG_STATE_HOME");
    // XDG base directory rules: a relative value is ignored.
    if (state && state[0] == '/') return std::string(state) + "/quorvan/htlog.log";
    const char* home = std::getenv("HOME");
    if (home && home[0]) return std::string(home) + "/.local/state/quorvan/htlog.log";
    return {};
}

bool LogFile::open(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path folder = fs::path(path).parent_path();
    fs::path created;
    // Goes down from the root one folder at a time, so that only folders made here get mode 0700:
    // for one that exists create_directory returns false and its mode stays. A folder that could
    // not be made shows up as the failure of the open below.
    for (const fs::path& part : folder) {
        created /= part;
        if (fs::create_directory(created, error))
            fs::permissions(created, fs::perms::owner_all, error);
    }
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    file = fdopen(fd, "a");
    // No stream owns the descriptor yet, so it is closed by hand.
    if (!file) {
        close(fd);
        return false;
    }
    return true;
}

LogFile::~LogFile() {
    if (file) std::fclose(file);
}

bool LogFile::append(const std::string& line) {
    using namespace std::chrono;
    // One clock reading gives both parts of the stamp, so the milliseconds belong to the second
    // shown: 1234567 ms gives second 1234 and .567.
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    int millis =
        static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    return std::fprintf(file, "%s.%03d %s\n", stamp, millis, line.c_str()) > 0 &&
           std::fflush(file) == 0;
}
