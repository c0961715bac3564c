#pragma once
// Draws a world once per frame (Application calls Render between Update and Present):
//   1. clears with the main camera's background colour (black without a camera);
//   2. through the main camera, every visible sprite renderer, particle system and world-space
//      text label, by sorting order (higher on top), equal orders in creation order;
//   3. the UI: root canvases by sorting order, each in hierarchy order, with the alpha of their
//      CanvasGroups (CanvasWalker.h).
// Every 120 frames it frees the sprite rasters nobody drew for as long, and from the end of the
// start-up frames on it readies the rasters of art not shown yet (RasterPrefetch.h).
// Working lists are members reused every frame, and textures are cached by their sprites and
// labels, so a frame allocates nothing once the lists have grown.

#include <cstdint>
#include <vector>

#include "engine/render/GeometryBatch.h"
#include "engine/render/RasterPrefetch.h"
#include "engine/render/RenderDevice.h"
#include "engine/ui/CanvasWalker.h"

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

private:
    struct Item {
        int sortingOrder = 0;
        uint64_t creation = 0;
        const SpriteRenderer* sprite = nullptr;
        const ParticleSystem* particles = nullptr;
        Text* text = nullptr;
    };
    void CollectWorldItems(const World& world);
    void DrawSprite(RenderDevice& device, const SpriteRenderer& renderer);
    void DrawParticles(RenderDevice& device, const ParticleSystem& system);
    void DrawUi(World& world, RenderDevice& device);

    std::vector<Item> m_Items;
    GeometryBatch m_Batch;
    CanvasWalker m_Walker;
    RasterPrefetch m_Prefetch;
    // The main camera's map for this frame.
    Affine2 m_WorldToScreen;
    float m_PixelsPerUnit = 1.f;
};

}  // namespace Engine
