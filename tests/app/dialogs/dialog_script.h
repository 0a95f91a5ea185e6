// Driving the real modal loops of the window system from a test on the same thread: the
// steps of a script run one at a time from posted messages, so each runs inside whatever
// dialog or message box is open at that moment, after everything the step before posted.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

class Script {
  public:
    explicit Script(std::vector<std::function<void()>> actions);
    // Drops the steps that never ran (no loop reached them).
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    // Every step has run. A dialog or box still open after the last one fails the test and
    // is ended.
    bool finished() const;

  private:
    static LRESULT CALLBACK ScriptProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void RunNext();

    HWND window = nullptr;
    std::vector<std::function<void()>> steps;
    size_t stepCount; // the caller's steps, before the final check
    size_t next = 0;
};

// The modal window that has the focus now (a dialog or a message box), or null (also when
// a window that is none has it).
HWND ActiveModal();

// Runs the dialog template name with proc, owned by owner; the dialog's handle is
// ScriptedDialog() meanwhile. Returns the dialog's result.
INT_PTR RunScripted(const char* name, DLGPROC proc, HWND owner);
HWND ScriptedDialog();

// The message box open now: its caption and text; it is answered with OK. Empty when no
// box is open.
struct Box {
    std::string caption, text;
};
Box AnswerBox();

// One message box expected while the watch lives: its caption and text are kept, and it is
// answered with OK.
class BoxWatch {
  public:
    BoxWatch();
    void expectShown(const std::string& caption, const std::string& text) const;

  private:
    Box box;
    Script script;
};

// The text of a dialog item.
std::string ItemText(HWND dialog, int id);

// A key pressed and released on the headless display, delivered to the focused control.
void PressKey(int virtualKey);

// Beeps the headless display has sounded so far.
int BeepCount();
