#pragma once
// Placeholder: replaced by the render module.

namespace Engine {

class World;
class RenderDevice;

class RenderSystem {
public:
    // Draws every visible renderer of the world, in sorting order.
    void Render(World& /*world*/, RenderDevice& /*device*/) {}
};

}  // namespace Engine
