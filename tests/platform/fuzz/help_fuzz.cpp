// The help file reader on any text: one line per line end (LF or CR LF), and lines that hold
// no tab or line end any more, each tab taken to the next column of 8.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/window/dialogs/help_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    const std::vector<std::string> lines = platform::dialogs::helpLines(in);

    const size_t ends = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    const size_t expected = ends + (!text.empty() && text.back() != '\n' ? 1 : 0);
    bool sound = lines.size() == expected;
    size_t tabs = 0, others = 0;
    for (const std::string& line : lines) {
        sound = sound && line.find_first_of("\t\n") == std::string::npos;
        others += line.size();
    }
    // Each tab turns into 1 to 8 spaces; every other character but the line ends (a CR
    // before an LF, or the text's last one, belongs to the line end) stays.
    size_t crs = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        tabs += text[i] == '\t';
        crs += text[i] == '\r' && (i + 1 == text.size() || text[i + 1] == '\n');
    }
    const size_t kept = text.size() - ends - tabs - crs;
    sound = sound && others >= kept && others <= kept + 8 * tabs;
    if (!sound) {
        std::fprintf(stderr, "help lines do not match the text\n");
        std::abort();
    }
    return 0;
}
