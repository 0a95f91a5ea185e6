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
// terminal has them, the cursor hidden, SIGWINCH, SIGTSTP and SIGCONT told to the notifier.
// False (and nothing changed) when standard input or output is not a terminal ncurses knows.
bool openTerminal();
// Gives the terminal back as it was found, with the screen cleared where the terminal has no
// alternate screen to leave; nothing when no session is open.
void closeTerminal();
// Why openTerminal failed, in words for the user, naming TERM.
std::string terminalFailure();
TerminalSize terminalSize();
// Takes the terminal's new size after SIGWINCH; everything must be drawn again.
TerminalSize resizeTerminal();
// Shows title as the terminal's title where it has one; closeTerminal gives back the one
// it had before where the terminal keeps it.
void setTerminalTitle(const std::string& title);

// Gives the terminal back as at the end, stops the process and the rest of its job as Ctrl-Z
// does (nothing where the stop signal was ignored at start), and takes the terminal back
// once they are continued; everything must then be drawn again.
void suspendTerminal();
// Takes the terminal back after the process was stopped and continued from outside, since
// the shell may have set the terminal for itself meanwhile; everything must be drawn again.
void resumeTerminal();

// The byte each signal writes to the notifier: SIGWINCH, SIGTSTP, SIGCONT.
constexpr char kResizeByte = 'R', kStopByte = 'Z', kContinueByte = 'C';
// Where the signals write (set before openTerminal, -1 for none).
void setSignalNotifier(int fd);

} // namespace platform::tty
