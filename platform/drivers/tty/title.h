// The terminal's title: which bytes set it on this terminal, and which keep and give back
// the title that was there before, worked out from TERM and the terminal's description.
#pragma once

#include <string>
#include <string_view>

namespace platform::tty {

// What the terminal's description says of a status line (terminfo hs, tsl, fsl, dsl); a
// terminal emulator names its title bar so.
struct StatusLine {
    bool present = false;   // hs
    std::string toStatus;   // tsl, with its column parameter applied (0)
    std::string fromStatus; // fsl
    std::string disable;    // dsl
};

struct TitleSequences {
    std::string start, end; // around the title's text; empty: the terminal has no title
    std::string save;       // sent when the session opens: keeps the title there before
    std::string restore;    // sent when it closes: gives that title back (or clears ours)
};

// The terminal's description is asked first; without a status line, TERM values of the
// xterm family and tmux (also TERM=screen... inside tmux) take xterm's OSC 0. Where the
// terminal is of the xterm family or tmux, its title stack keeps the title before.
TitleSequences titleSequences(std::string_view term, bool insideTmux, const StatusLine& status);

// The bytes that show title, as the terminal shows window text: a byte outside printable
// ASCII stands as '?', so that no title can end the sequence or start another.
std::string titleBytes(const TitleSequences& sequences, std::string_view title);

} // namespace platform::tty
