// The styles the font dialog offers for a family, from the faces fontconfig lists for it.
#pragma once

#include "platform/driver.h"

#include <string>
#include <vector>

namespace platform::x11 {

// One installed face of a family: its style name as fontconfig gives it ("Book",
// "Condensed Bold"), OpenType weight, slant and fontconfig width (100 normal).
struct InstalledFace {
    std::string style;
    int weight = 400;
    bool italic = false;
    int width = 100;
};

// The family's styles of the width nearest to normal, one for each slant and weight, by
// the name of the face that draws it: a request for that weight and slant opens that face.
// Upright first, then by weight.
std::vector<FaceStyle> familyStyles(const std::vector<InstalledFace>& faces);

} // namespace platform::x11
