#include "platform/drivers/tty/mouse_report.h"

#include <charconv>

namespace platform::tty {

namespace {

// The button number's bits as xterm sends them.
constexpr int kShift = 4, kAlt = 8, kControl = 16, kMotion = 32, kWheel = 64, kMoreButtons = 128;

// A decimal number up to the separator; false when there is none.
bool number(std::string_view& text, char separator, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end == text.data() + text.size() || *end != separator) return false;
    text.remove_prefix(static_cast<size_t>(end - text.data()) + 1);
    return true;
}

} // namespace

std::optional<SgrMouse> parseSgrMouse(std::string_view report) {
    if (report.empty()) return std::nullopt;
    const char final = report.back();
    if (final != 'M' && final != 'm') return std::nullopt;
    int code = 0, column = 0, row = 0;
    if (!number(report, ';', code) || !number(report, ';', column) || !number(report, final, row) ||
        !report.empty() || code < 0 || column < 1 || row < 1 || (code & kMoreButtons))
        return std::nullopt;
    SgrMouse mouse;
    mouse.column = column - 1;
    mouse.row = row - 1;
    InputEvent& event = mouse.event;
    event.shift = (code & kShift) != 0;
    event.alt = (code & kAlt) != 0;
    event.control = (code & kControl) != 0;
    const int button = code & 3;
    if (code & kWheel) {
        // Away from the user (4 of the old numbering) is up, +1; the sideways ones are not used.
        if (button > 1) return std::nullopt;
        event.kind = InputEvent::Kind::Wheel;
        event.y = button == 0 ? 1 : -1;
        return mouse;
    }
    if (code & kMotion) {
        event.kind = InputEvent::Kind::MouseMove;
        return mouse;
    }
    if (button == 3) return std::nullopt;
    // xterm numbers the buttons left, middle, right; the layer left, right, middle.
    constexpr int kLayerButton[3] = {0, 2, 1};
    event.kind = final == 'M' ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp;
    event.button = kLayerButton[button];
    return mouse;
}

} // namespace platform::tty
