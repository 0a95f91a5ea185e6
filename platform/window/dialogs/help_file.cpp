/*
 * Turns a help file's name into rows ready to draw. The folders from helpFolders go to
 * findHelpFile, the path it picks to readHelpLines, and the lines read there to wrapHelpLines,
 * which can run again for another width because it leaves its input unchanged. Nothing is kept
 * between calls. A file that is missing or cannot be opened comes back as an empty optional.
 */
#include "platform/window/dialogs/help_file.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef QUORVAN_DATADIR
#error "QUORVAN_DATADIR, where this build installs the help file, is set by platform/CMakeLists.txt"
#endif

namespace platform::dialogs {

namespace {

bool isFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string programFolder() {
    char path[PATH_MAX];
    // readlink writes no terminating zero, so the string below is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    const std::string exe(path, static_cast<size_t>(n));
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash == 0 ? 1 : slash);
}

} // namespace

std::vector<std::string> helpFolders() {
    std::vector<std::string> folders;
    if (const char* data = std::getenv("QUORVAN_DATADIR"); data && *data)
        folders.emplace_back(data);
    const std::string program = programFolder();
    if (!program.empty()) {
        folders.push_back(program);
        folders.push_back(program + "/../share/quorvan");
    }
    folders.emplace_back(QUORVAN_DATADIR);
    return folders;
}

std::optional<std::string> findHelpFile(const std::string& name,
                                        const std::vector<std::string>& folders) {
    if (!name.empty() && name[0] == '/' && isFile(name)) return name;
    // Relative folders in the name are dropped: "docs/a.txt" is looked up as "a.txt", and a name
    // ending in '/' finds nothing.
    const size_t slash = name.rfind('/');
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (base.empty()) return std::nullopt;
    for (const std::string& folder : folders) {
        const std::string path = folder + "/" + base;
        if (isFile(path)) return path;
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> readHelpLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return helpLines(in);
}

std::vector<std::string> helpLines(std::istream& text) {
    std::vector<std::string> lines;
    std::string raw;
    while (std::getline(text, raw)) {
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::string line;
        for (char c : raw) {
            if (c == '\t')
                line.append(8 - line.size() % 8, ' ');
            else
                line += c;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

namespace {

// Where the text of a broken line's continuation starts.
size_t hangingIndent(const std::string& line, size_t columns) {
    const size_t first = std::min(line.find_first_not_of(' '), line.size());
    const size_t gap = line.find("  ", first);
    // For "  /x      text" first is 2, gap 4 and second 10: 80 columns indent by 10, but 20
    // columns fall back to 2.
    const size_t second = gap == std::string::npos ? gap : line.find_first_not_of(' ', gap);
    // A column that leaves less than half the width for the text is not kept.
    if (second != std::string::npos && second < columns / 2) return second;
    return first < columns / 2 ? first : 0;
}

} // namespace

std::vector<ShownLine> wrapHelpLines(const std::vector<std::string>& lines, size_t columns) {
    // At zero columns a cut would take no characters and the loop below would never end.
    columns = std::max<size_t>(columns, 1);
    std::vector<ShownLine> shown;
    for (size_t source = 0; source < lines.size(); ++source) {
        std::string rest = lines[source];
        const std::string indent(hangingIndent(rest, columns), ' ');
        while (rest.size() > columns) {
            // The last blank that leaves some text before it, else a cut at the width.
            size_t cut = rest.rfind(' ', columns);
            const size_t text = std::min(rest.find_first_not_of(' '), rest.size());
            // A blank within the leading indent is no place to break: the piece would hold only
            // blanks and the indent put back would restore the same line, endlessly. Cutting at
            // the width always advances, since the indent is under half of it.
            if (cut == std::string::npos || cut <= text) cut = columns;
            shown.push_back({rest.substr(0, cut), source});
            const size_t next = rest.find_first_not_of(' ', cut);
            if (next == std::string::npos) {
                rest.clear();
                break;
            }
            rest = indent + rest.substr(next);
        }
        // An empty source line still gets its own row, while a line whose remainder was only
        // blanks already has one and gets no empty row after it.
        if (!rest.empty() || shown.empty() || shown.back().source != source)
            shown.push_back({rest, source});
    }
    return shown;
}

} // namespace platform::dialogs
