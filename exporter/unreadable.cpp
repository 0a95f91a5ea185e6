#include "exporter/unreadable.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "exporter/escape.h"

namespace {

constexpr size_t examples = 5;

} // namespace

std::string UnreadableProcesses(const std::vector<ExportedProcess>& processes) {
    // Processes by the reason their io file is refused.
    std::map<int, std::vector<const ExportedProcess*>> refused;
    for (const ExportedProcess& process : processes) {
        const std::string path = "/proc/" + std::to_string(process.pid) + "/io";
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        char byte;
        const int failure = fd < 0 || read(fd, &byte, 1) < 0 ? errno : 0;
        if (fd >= 0) close(fd);
        // A process that ended meanwhile is no fault of the exporter's.
        if (failure && failure != ENOENT && failure != ESRCH) refused[failure].push_back(&process);
    }
    std::string line;
    for (const auto& [failure, list] : refused) {
        if (!line.empty()) line += "; ";
        line += "the IO counts of " + std::to_string(list.size()) + " of " +
                std::to_string(processes.size()) +
                " processes read as 0 (/proc/PID/io: " + std::strerror(failure);
        if (failure == EACCES || failure == EPERM)
            line += "; another user's process takes root, or CAP_DAC_READ_SEARCH with "
                    "CAP_SYS_PTRACE";
        line += "), such as";
        // Names escaped as label values, so that the line stays one line.
        for (size_t i = 0; i < list.size() && i < examples; ++i) {
            line += " " + std::to_string(list[i]->pid) + " \"";
            AppendLabelValue(line, list[i]->name);
            line += '"';
        }
    }
    return line;
}
