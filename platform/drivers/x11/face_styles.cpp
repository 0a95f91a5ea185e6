/*
 * Cuts a family's faces down to one width, then to one style per slant and weight, listed in the
 * map's key order.
 */
#include "platform/drivers/x11/face_styles.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace platform::x11 {

namespace {

constexpr int kNormalWidth = 100;

} // namespace

std::vector<FaceStyle> familyStyles(const std::vector<InstalledFace>& faces) {
    int nearest = -1;
    // The strict comparison keeps the first of two equally near widths: 75 followed by 125 gives
    // 75.
    for (const InstalledFace& face : faces)
        if (nearest < 0 || std::abs(face.width - kNormalWidth) < std::abs(nearest - kNormalWidth))
            nearest = face.width;
    // emplace leaves an existing key alone, so the first matching face gives the name.
    std::map<std::pair<bool, int>, std::string> styles; // by slant, then weight
    for (const InstalledFace& face : faces)
        if (face.width == nearest) styles.emplace(std::pair{face.italic, face.weight}, face.style);
    std::vector<FaceStyle> listed;
    for (const auto& [key, name] : styles)
        listed.push_back({name, key.second, key.first});
    return listed;
}

} // namespace platform::x11
