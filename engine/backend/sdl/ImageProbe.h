#pragma once
// Colour statistics of a region of a PNG file, for checks on screenshots. SDL-free so that tools
// and tests can include it; the decoding lives beside the other SDL image code.

#include <cstddef>
#include <string>

namespace Engine {

struct ImageRegionStats {
    int imageWidth = 0;
    int imageHeight = 0;
    // The region in pixels, after clamping to the image.
    int regionX = 0;
    int regionY = 0;
    int regionWidth = 0;
    int regionHeight = 0;
    double meanRed = 0.0;  // 0..255
    double meanGreen = 0.0;
    double meanBlue = 0.0;
    std::size_t distinctColours = 0;  // distinct RGB triples in the region
    // Pixels of two easily told colour families: warm (gold, yellow, orange: red and green well
    // above blue) and white or light grey (every channel at 180 or more).
    std::size_t warmPixels = 0;
    std::size_t whitePixels = 0;
    std::string error;  // why the call returned false
};

// Reads the PNG at `path` and measures the region whose left, top, width and height are given as
// fractions (0..1) of the image's size, y pointing down. Returns false, with `stats.error` set,
// when the file cannot be decoded or the region holds no pixel.
bool ReadPngRegionStats(const std::string& path, double x, double y, double width, double height,
                        ImageRegionStats& stats);

}  // namespace Engine
