// Presses one key now and then on the headless display for as long as it lives: it answers
// the modal boxes and dialogs a test opens, as a user would.
#pragma once

#include <atomic>
#include <thread>

class KeyPresser {
  public:
    explicit KeyPresser(int virtualKey);
    ~KeyPresser();
    KeyPresser(const KeyPresser&) = delete;
    KeyPresser& operator=(const KeyPresser&) = delete;

  private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
