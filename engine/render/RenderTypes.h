#pragma once
// The values drawing is described in, shared by the render device and the draw list.

#include <cstdint>

#include "engine/core/Math.h"

namespace Engine {

using TextureId = uint32_t;  // 0: none

struct TextureSize {
    int width = 0;
    int height = 0;
};

struct Vertex {
    Vec2 position;  // render pixels, origin top-left, y down
    Color color;    // multiplies the texture (or is the fill when untextured)
    Vec2 uv;        // 0..1 across the texture
};

}  // namespace Engine
