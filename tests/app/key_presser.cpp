#include "tests/app/key_presser.h"

#include "platform/drivers/headless/headless.h"
#include "platform/platform.h"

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
