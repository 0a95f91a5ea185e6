// The ncurses session on standard input and output: opening it in the modes the driver
// needs and giving the terminal back, also when the process crashes or ends through exit().
// Called from the driver's own thread only, the one thread that calls ncurses.
#pragma once

#include <string>

namespace platform::tty {

struct TerminalSize {
    int columns = 0, rows = 0;
};

// Opens the session: raw keys, no echo, the keypad and the mouse reported, colours if the
// terminal has them, the cursor hidden. False (and nothing changed) when standard input or
// output is not a terminal ncurses knows.
bool openTerminal();
// Gives the terminal back as it was found; nothing when no session is open.
void closeTerminal();
// Why openTerminal failed, in words for the user, naming TERM.
std::string terminalFailure();
TerminalSize terminalSize();
// Takes the terminal's new size after SIGWINCH; everything must be drawn again.
TerminalSize resizeTerminal();
// Shows title as the terminal's title where it has one; closeTerminal gives back the one
// it had before where the terminal keeps it.
void setTerminalTitle(const std::string& title);

// SIGWINCH writes one byte to this descriptor (set before openTerminal, -1 for none).
void setResizeNotifier(int fd);

} // namespace platform::tty
