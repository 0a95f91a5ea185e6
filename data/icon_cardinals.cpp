// A build step: reads the icon rendered as PNG at a few sizes and writes it as the values
// of a desktop window's icon property, for the desktop display to include: for each size
// its width, its height, then its pixels row by row as 0xAARRGGBB.
// Usage: icon_cardinals OUTPUT PNG...
#include <png.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT PNG...\n", argv[0]);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, argv[i])) {
            std::fprintf(stderr, "%s: %s\n", argv[i], image.message);
            return 1;
        }
        // Blue, green, red, alpha in memory: one little-endian 0xAARRGGBB a pixel.
        image.format = PNG_FORMAT_BGRA;
        std::vector<png_uint_32> pixels(static_cast<size_t>(image.width) * image.height);
        if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
            std::fprintf(stderr, "%s: %s\n", argv[i], image.message);
            return 1;
        }
        std::fprintf(out, "%uu, %uu,\n", image.width, image.height);
        for (size_t p = 0; p < pixels.size(); ++p)
            std::fprintf(out, "0x%08xu,%s", pixels[p], (p + 1) % image.width ? " " : "\n");
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
