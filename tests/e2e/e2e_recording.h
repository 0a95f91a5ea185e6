// The replay recording and parameter file the end-to-end tests run the program on.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace e2e {

// The time of day ms milliseconds before t (across midnight, the date kept).
SYSTEMTIME Earlier(SYSTEMTIME t, int ms);

// Two samples two seconds apart, the second stamped at `current` (UTC), written to path; with
// named, an idle process of each of those names besides.
void WriteRecording(const std::string& path, const SYSTEMTIME& current,
                    const std::vector<std::u16string>& named = {});

// A parameter file with the default fonts, the terminal's metrics and an interval of 999 s,
// so that the screen holds still after the first Snap.
void WriteStillParams(const std::string& path);

} // namespace e2e
