/*
 * Decodes an image, converts it to three bytes per pixel and walks one rectangle of it once,
 * summing channels and counting colours as it goes. The fractions become pixel edges through
 * ToPixels, and an empty rectangle is refused before the loop, so the means never divide by zero.
 * Both surfaces are freed on each path out.
 */
#include "engine/backend/sdl/ImageProbe.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_set>

namespace Engine {

namespace {

// Rounds to the nearest pixel edge after clamping, so 0.25 of 10 pixels gives 3 and a fraction of
// 1.3 gives 10.
int ToPixels(double fraction, int size) {
    return static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * size));
}

}  // namespace

bool ReadPngRegionStats(const std::string& path, double x, double y, double width, double height,
                        ImageRegionStats& stats) {
    stats = {};
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr) {
        stats.error = "cannot read " + path + ": " + SDL_GetError();
        return false;
    }
    // One known layout whatever the file stored (palette, grey, alpha).
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (rgb == nullptr) {
        stats.error = "cannot convert " + path + ": " + SDL_GetError();
        return false;
    }
    stats.imageWidth = rgb->w;
    stats.imageHeight = rgb->h;
    const int left = ToPixels(x, rgb->w);
    const int top = ToPixels(y, rgb->h);
    // The far edge is rounded from the sum, not from the width alone, so neighbouring regions
    // share an edge: with 10 pixels, 0.25 + 0.25 ends at 5, where a region at 0.5 begins.
    const int right = std::min(rgb->w, ToPixels(x + width, rgb->w));
    const int bottom = std::min(rgb->h, ToPixels(y + height, rgb->h));
    stats.regionX = left;
    stats.regionY = top;
    stats.regionWidth = std::max(0, right - left);
    stats.regionHeight = std::max(0, bottom - top);
    if (stats.regionWidth == 0 || stats.regionHeight == 0) {
        SDL_FreeSurface(rgb);
        stats.error = "the region holds no pixel";
        return false;
    }

    double sums[3] = {0.0, 0.0, 0.0};
    std::unordered_set<uint32_t> colours;
    const auto* pixels = static_cast<const uint8_t*>(rgb->pixels);
    for (int row = top; row < bottom; ++row) {
        // Rows are stepped by pitch because SDL may pad them beyond width * 3 bytes.
        const uint8_t* pixel = pixels + static_cast<std::ptrdiff_t>(row) * rgb->pitch + left * 3;
        for (int column = left; column < right; ++column, pixel += 3) {
            sums[0] += pixel[0];
            sums[1] += pixel[1];
            sums[2] += pixel[2];
            // The bytes promote to int, so adding 100 cannot wrap. (200, 150, 90) just passes.
            if (pixel[0] >= pixel[2] + 100 && pixel[1] >= pixel[2] + 60)
                ++stats.warmPixels;
            if (pixel[0] >= 180 && pixel[1] >= 180 && pixel[2] >= 180)
                ++stats.whitePixels;
            colours.insert(static_cast<uint32_t>(pixel[0]) << 16 |
                           static_cast<uint32_t>(pixel[1]) << 8 | pixel[2]);
        }
    }
    SDL_FreeSurface(rgb);
    const double count = static_cast<double>(stats.regionWidth) * stats.regionHeight;
    stats.meanRed = sums[0] / count;
    stats.meanGreen = sums[1] / count;
    stats.meanBlue = sums[2] / count;
    stats.distinctColours = colours.size();
    return true;
}

}  // namespace Engine
