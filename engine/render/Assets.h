#pragma once
// Loads assets once and hands out stable pointers that live until the process ends. Paths are
// relative to the resources folder ("art/cell_empty.svg").

#include <string_view>

namespace Engine {

class Sprite;
class AudioClip;

class Assets {
public:
    // The sprite for an image file, or null (with a warning on stderr) when it cannot be read.
    static const ::Engine::Sprite* Sprite(std::string_view path, float pixelsPerUnit = 128.f);
    // The clip for a sound file, or null (with a warning) when it cannot be read.
    static const ::Engine::AudioClip* Clip(std::string_view path);
};

}  // namespace Engine
