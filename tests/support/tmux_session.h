// A program running in a terminal of its own for end-to-end tests: a detached tmux session
// on a private server (its own socket in a folder of its own, its own configuration: no
// status line, the pane kept after the program ends so that its exit status can be read).
// Keys go in with send-keys, the screen comes back with capture-pane; every wait polls
// with a deadline.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorvan::test {

class TmuxSession {
  public:
    using Deadline = std::chrono::milliseconds;
    static constexpr Deadline kPatience{20000};

    // Whether tmux can be run here; tests skip with this reason when not.
    static bool available();

    // Starts shellCommand (run by /bin/sh in the pane, in the C locale unless it sets LANG)
    // in a terminal of columns x rows.
    TmuxSession(const std::string& shellCommand, int columns = 100, int rows = 30);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    bool started() const { return started_; }

    // tmux key names ("Enter", "Tab", "BTab", "M-f", "C-c", "Down", "NPage", "F10", ...).
    void sendKeys(const std::vector<std::string>& keys);
    // Text typed as it stands.
    void type(const std::string& text);
    void resize(int columns, int rows);

    // The screen as text, one line per row, trailing blanks cut; with history, the lines
    // scrolled off its top come first.
    std::string capture(bool withHistory = false);
    // The screen with the escape sequences of its colours and styles ("\033[4m" before
    // underlined text).
    std::string captureStyled();
    // Polls the screen until it holds text (or the predicate holds); false at the deadline.
    bool waitFor(const std::string& text, Deadline deadline = kPatience);
    bool waitUntil(const std::function<bool(const std::string&)>& holds,
                   Deadline deadline = kPatience);
    // The exit status once the pane's program has ended (128 + the signal that ended it,
    // as a shell gives it); none at the deadline.
    std::optional<int> waitForExit(Deadline deadline = kPatience);
    // A value of the pane as tmux formats it ("#{pane_title}"), without the line end.
    std::string paneFormat(const std::string& format);
    // The screen seen by the last wait, for failure messages.
    const std::string& lastScreen() const { return lastScreen_; }

    // A screen's rows, top first.
    static std::vector<std::string> rows(const std::string& screen);
    // A word quoted for /bin/sh.
    static std::string quote(const std::string& word);
    // A shell command that runs command between two readings of the terminal's settings,
    // then writes "stty same, status N" (or "stty changed, status N") and keeps the pane,
    // so that a test can check how the program ended and what it left behind.
    static std::string withTerminalVerdict(const std::string& command);

  private:
    std::string tmux(std::vector<std::string> arguments, int* status = nullptr);

    std::string folder_;
    std::string socket_;
    std::string configPath_;
    bool started_ = false;
    std::string lastScreen_;
};

} // namespace quorvan::test
