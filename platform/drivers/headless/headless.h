// The headless display: fixed screen, fonts of character cells computed from the request,
// surfaces in memory. Tests inject the user's input here; platform/testing reads back what
// windows drew.
#pragma once

#include "platform/driver.h"
#include "platform/platform.h"

namespace platform {

std::unique_ptr<Driver> createHeadlessDriver();
// Its line in a driver table.
DriverEntry headlessDriverEntry();

namespace headless {

// Screen and non-client sizes of the headless display.
SystemMetrics metrics();
// The cell a font request gets: height from lfHeight (either sign; 0 gives 16), width from
// lfWidth or half the height.
int cellHeight(int requestedHeight);
int cellWidth(int requestedHeight, int requestedWidth);

// How often the layer asked for a beep.
int beeps();

// Input as a driver reports it.
void inject(const InputEvent& event);

} // namespace headless
} // namespace platform
