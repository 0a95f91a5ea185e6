/*
 * A thread sleeps 50 ms, presses the key and repeats until the destructor sets the flag and joins
 * it.
 */
#include "tests/app/key_presser.h"

#include "platform/platform.h"
#include "platform/testing/user_input.h"

KeyPresser::KeyPresser(int virtualKey)
    : thread_([this, virtualKey] {
          while (!stop_) {
              Sleep(50);
              platform::headless::pressKey(virtualKey);
          }
      }) {}

KeyPresser::~KeyPresser() {
    stop_ = true;
    thread_.join();
}
