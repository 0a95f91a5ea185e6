/*
 * Finds the standard terminal colour closest to a given colour by comparing it with a table of
 * sixteen.
 */
#include "platform/drivers/tty/palette.h"

namespace platform::tty {

namespace {

struct Rgb {
    int red, green, blue;
};

// The usual values of the standard colours.
constexpr Rgb kStandard[16] = {
    {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128}, {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

} // namespace

uint8_t nearestColor(Color color) {
    const int red = static_cast<int>(color & 0xFF);
    const int green = static_cast<int>((color >> 8) & 0xFF);
    const int blue = static_cast<int>((color >> 16) & 0xFF);
    uint8_t best = 0;
    // Above the largest possible distance, 3 * 255 * 255 = 195075, so the first entry is always
    // taken.
    int bestDistance = 1 << 30;
    for (uint8_t i = 0; i < 16; ++i) {
        const int dr = red - kStandard[i].red, dg = green - kStandard[i].green,
                  db = blue - kStandard[i].blue;
        const int distance = dr * dr + dg * dg + db * db;
        // On equal distances the lower index stays. A pure red of 200 is 55 * 55 = 3025 from entry
        // 9 and 72 * 72 = 5184 from entry 1, so it gives 9.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace platform::tty
