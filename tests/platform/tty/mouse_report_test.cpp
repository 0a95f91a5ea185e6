// The mouse's SGR reports as the layer's events: buttons, releases, drags, the wheel and the
// modifier keys, cells counted from 0, and what is not a report.
#include "platform/drivers/tty/mouse_report.h"

#include <gtest/gtest.h>

namespace platform::tty {
namespace {

using Kind = InputEvent::Kind;

TEST(SgrMouse, ReportsBecomeEventsAtTheirCells) {
    struct Case {
        const char* report; // after "ESC [ <"
        Kind kind;
        int button;
        int column, row;
        int wheel; // the wheel's direction (the event's y), else 0
        bool shift, alt, control;
    };
    const Case cases[] = {
        {"0;1;1M", Kind::MouseDown, 0, 0, 0, 0, false, false, false},
        {"0;250;9m", Kind::MouseUp, 0, 249, 8, 0, false, false, false},
        // xterm's middle and right are the layer's 2 and 1.
        {"1;300;40M", Kind::MouseDown, 2, 299, 39, 0, false, false, false},
        {"2;5;6m", Kind::MouseUp, 1, 4, 5, 0, false, false, false},
        {"32;230;3M", Kind::MouseMove, 0, 229, 2, 0, false, false, false},
        {"64;10;2M", Kind::Wheel, 0, 9, 1, 1, false, false, false},
        {"65;10;2M", Kind::Wheel, 0, 9, 1, -1, false, false, false},
        {"28;3;4M", Kind::MouseDown, 0, 2, 3, 0, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        const auto mouse = parseSgrMouse(c.report);
        ASSERT_TRUE(mouse);
        EXPECT_EQ(mouse->event.kind, c.kind);
        EXPECT_EQ(mouse->event.button, c.button);
        EXPECT_EQ(mouse->event.y, c.wheel);
        EXPECT_EQ(mouse->column, c.column);
        EXPECT_EQ(mouse->row, c.row);
        EXPECT_EQ(mouse->event.shift, c.shift);
        EXPECT_EQ(mouse->event.alt, c.alt);
        EXPECT_EQ(mouse->event.control, c.control);
    }
}

TEST(SgrMouse, WhatIsNoReportOrNoButtonOfTheLayersIsNothing) {
    for (const char* report :
         {"", "M", "0;1M", "0;1;1", "0;1;1X", "0;0;1M", "0;1;0M", "0;a;1M", "0;1;1;1M", "-1;1;1M",
          "66;1;1M", "128;1;1M", "3;1;1M", "0;99999999999;1M"}) {
        SCOPED_TRACE(report);
        EXPECT_FALSE(parseSgrMouse(report));
    }
}

} // namespace
} // namespace platform::tty
