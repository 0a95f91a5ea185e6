// What the framework's tests share: a log server of their own for the fatal paths, and
// storage for objects whose destruction a test orders itself.
#pragma once

#include "kit/cwin/cwin.h"

#include <gtest/gtest.h>

#include <new>
#include <utility>

// A cWin in storage of the test's own: an owner destroys its controls in place, so a control
// destroyed that way must not be destroyed again when its storage goes.
class Placed {
  public:
    template <class... Args> explicit Placed(Args&&... args) {
        new (bytes) cWin(std::forward<Args>(args)...);
    }
    cWin* operator->() { return get(); }
    cWin* get() { return std::launder(reinterpret_cast<cWin*>(bytes)); }
    void destroy() { get()->~cWin(); }

  private:
    alignas(cWin) unsigned char bytes[sizeof(cWin)];
};

// Every test starts with an empty registry and no message left over.
class CwinTest : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

int LiveObjects();
