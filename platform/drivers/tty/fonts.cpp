/*
 * Gives fonts metrics that fit the terminal's cells, from one table of faces that both decides a
 * requested face's pitch and, through ttyFaces, fills the font list.
 */
#include "platform/drivers/tty/fonts.h"

#include "platform/drivers/tty/cells.h"

#include <strings.h>

namespace platform::tty {

namespace {

struct Face {
    const char* name;
    bool fixedPitch;
};

constexpr Face kFaces[] = {
    {"Courier New", true},
    {"Terminal", true},
    {"Arial", false},
    {"Times New Roman", false},
};

bool isProportional(const std::string& face) {
    for (const Face& known : kFaces)
        if (strcasecmp(known.name, face.c_str()) == 0) return !known.fixedPitch;
    return false;
}

} // namespace

TtyFont::TtyFont(const FontRequest& request) : underline_(request.underline) {
    const bool proportional = isProportional(request.face);
    metrics_.height = proportional ? kCellSize - 2 : kCellSize;
    metrics_.descent = kCellSize / 4;
    // The ascent is what the descent leaves, so the two add up to the height for either kind of
    // face.
    metrics_.ascent = metrics_.height - metrics_.descent;
    metrics_.aveCharWidth = kCellSize;
    metrics_.maxCharWidth = kCellSize;
    // A weight of 0 or less becomes 400, below the 600 at which bold() begins.
    metrics_.weight = request.weight > 0 ? request.weight : 400;
    metrics_.fixedPitch = !proportional;
}

int TtyFont::textWidth(std::string_view text) const {
    return cellsOfText(text) * kCellSize;
}

std::vector<FaceInfo> ttyFaces() {
    std::vector<FaceInfo> faces;
    for (const Face& face : kFaces)
        faces.push_back({face.name, face.fixedPitch, {}});
    return faces;
}

} // namespace platform::tty
