#pragma once
// Draws a world each frame: clears with the main camera's background, then every visible sprite
// renderer and particle system by sorting order (equal orders in creation order) through the
// main camera, then the extra passes registered (the UI). Working lists are members, reused
// every frame, so a frame allocates nothing once they have grown.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/render/RenderDevice.h"

namespace Engine {

class World;
class Camera;
class SpriteRenderer;
class ParticleSystem;
class Text;

class RenderSystem {
public:
    RenderSystem();
    void Render(World& world, RenderDevice& device);

    // Passes drawn after the world sprites, in registration order (e.g. UI canvases).
    using Pass = std::function<void(World&, RenderDevice&)>;
    void AddPass(Pass pass) { m_Passes.push_back(std::move(pass)); }

private:
    struct Item {
        int sortingOrder;
        uint64_t creation;
        const SpriteRenderer* sprite;
        const ParticleSystem* particles;
        Text* text;
    };
    void DrawSprite(const Camera& camera, RenderDevice& device, const SpriteRenderer& renderer);
    void DrawParticles(const Camera& camera, RenderDevice& device, const ParticleSystem& system);
    void DrawText(const Camera& camera, RenderDevice& device, Text& text);
    void DrawQuad(RenderDevice& device, TextureId texture, const Vec2 corners[4], Color color,
                  bool flipX);

    std::vector<Item> m_Items;
    std::vector<Pass> m_Passes;
};

}  // namespace Engine
