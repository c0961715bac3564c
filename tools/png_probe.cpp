// Test tool: colour statistics of a region of a PNG, for shell checks on screenshots.
//
//   png_probe FILE X Y W H [--counts]
//
// X, Y, W, H are fractions (0..1) of the image's width and height, Y from the top. Prints one
// line:
//   size=WxH region=X,Y,W,H mean=R,G,B distinct=N
// (region in pixels, mean channels 0..255 with one decimal), with --counts followed by
// " warm=N white=N" (pixels of gold/yellow/orange and of near-white), and exits 0; exits 2 on bad
// arguments and 1 when the file cannot be read.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/backend/sdl/ImageProbe.h"

namespace {

bool ParseFraction(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && out >= 0.0 && out <= 1.0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool counts = argc == 7 && std::string(argv[6]) == "--counts";
    if (argc != 6 && !counts) {
        std::fprintf(stderr, "usage: png_probe FILE X Y W H   (fractions of the image, 0..1)\n");
        return 2;
    }
    double region[4];
    for (int i = 0; i < 4; ++i) {
        if (!ParseFraction(argv[i + 2], region[i])) {
            std::fprintf(stderr, "png_probe: '%s' is not a fraction between 0 and 1\n",
                         argv[i + 2]);
            return 2;
        }
    }
    Engine::ImageRegionStats stats;
    if (!Engine::ReadPngRegionStats(argv[1], region[0], region[1], region[2], region[3], stats)) {
        std::fprintf(stderr, "png_probe: %s\n", stats.error.c_str());
        return 1;
    }
    std::printf("size=%dx%d region=%d,%d,%d,%d mean=%.1f,%.1f,%.1f distinct=%zu", stats.imageWidth,
                stats.imageHeight, stats.regionX, stats.regionY, stats.regionWidth,
                stats.regionHeight, stats.meanRed, stats.meanGreen, stats.meanBlue,
                stats.distinctColours);
    if (counts)
        std::printf(" warm=%zu white=%zu", stats.warmPixels, stats.whitePixels);
    std::printf("\n");
    return 0;
}
