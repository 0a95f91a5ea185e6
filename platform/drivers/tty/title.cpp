#include "platform/drivers/tty/title.h"

namespace platform::tty {

namespace {

// Terminals that take xterm's title sequences: OSC 0 to set the title, CSI 22;0t and
// CSI 23;0t to push and pop it (xterm's window operations; tmux implements them too).
bool xtermFamily(std::string_view term, bool insideTmux) {
    constexpr std::string_view kPrefixes[] = {"xterm", "tmux",  "rxvt",   "alacritty",
                                              "foot",  "kitty", "wezterm"};
    for (const std::string_view prefix : kPrefixes)
        if (term.starts_with(prefix)) return true;
    // tmux's default TERM; a GNU screen outside tmux has a title command of its own.
    return insideTmux && term.starts_with("screen");
}

} // namespace

TitleSequences titleSequences(std::string_view term, bool insideTmux, const StatusLine& status) {
    TitleSequences sequences;
    const bool xterm = xtermFamily(term, insideTmux);
    if (status.present && !status.toStatus.empty() && !status.fromStatus.empty()) {
        sequences.start = status.toStatus;
        sequences.end = status.fromStatus;
    } else if (xterm) {
        sequences.start = "\033]0;";
        sequences.end = "\007";
    } else {
        return sequences;
    }
    if (xterm) {
        sequences.save = "\033[22;0t";
        sequences.restore = "\033[23;0t";
    } else {
        sequences.restore = status.disable;
    }
    return sequences;
}

std::string titleBytes(const TitleSequences& sequences, std::string_view title) {
    if (sequences.start.empty()) return {};
    std::string bytes = sequences.start;
    for (const char c : title) {
        const auto byte = static_cast<unsigned char>(c);
        bytes += byte >= 0x20 && byte < 0x7F ? c : '?';
    }
    return bytes + sequences.end;
}

} // namespace platform::tty
