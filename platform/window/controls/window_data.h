// The state a control or dialog keeps beside its window, typed. The window system holds it
// until the window is gone; a handler keeps its own reference while it runs, so a window
// destroyed by what the handler sends does not pull the state from under it.
#pragma once

#include "platform/window/layer.h"

#include <memory>
#include <utility>

namespace platform::controls {

template <class State, class... Args>
std::shared_ptr<State> attachState(HWND window, Args&&... args) {
    auto state = std::make_shared<State>(std::forward<Args>(args)...);
    layer::setWindowData(window, state);
    return state;
}

template <class State> std::shared_ptr<State> stateOf(HWND window) {
    return std::static_pointer_cast<State>(layer::windowData(window));
}

} // namespace platform::controls
