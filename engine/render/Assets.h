#pragma once
// The asset cache: loads each sprite or clip once and hands out a stable pointer that stays
// valid until the process ends. Paths are relative to the resources folder
// ("art/cell_empty.svg"); entries are keyed by the resolved file, so changing the resources root
// never serves a file from the old one. Main thread only.

#include <cstdint>
#include <string_view>

namespace Engine {

class Sprite;
class AudioClip;
class RenderDevice;

class Assets {
public:
    static constexpr float kDefaultPixelsPerUnit = 128.f;

    // The sprite for an image file (SVG or PNG) drawn at `pixelsPerUnit`, or null, with a
    // warning on stderr, when its size cannot be read. A failure is remembered: asking again
    // returns null at once.
    static const ::Engine::Sprite* Sprite(std::string_view path,
                                          float pixelsPerUnit = kDefaultPixelsPerUnit);
    // Frees every sprite raster on `device` that has not been drawn for `unusedFrames` frames.
    static void ReleaseUnusedRasters(RenderDevice& device, uint64_t unusedFrames);
    // The clip for a sound file, or null (with a warning) when the file cannot be opened.
    static const ::Engine::AudioClip* Clip(std::string_view path);
};

}  // namespace Engine
