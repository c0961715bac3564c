#pragma once
// Rasters of the art a scene holds but does not show yet (popups waiting to open, screens not
// reached), readied ahead so that their first appearance reads them instead of rasterising on
// the main thread: after the start-up frames, art seen for the first time is made at once so
// that nothing pops in, and a large drawing (a popup's panel) made then costs a frame tens of
// milliseconds. The render pass runs this walk at the end of the start-up frames and every
// kWalkFrames after, so that what a later scene or pool makes is found too. It visits every
// sprite renderer of the world and every UI image, shown or hidden (inactive objects, disabled
// canvases, groups at alpha 0, panels parked off screen), and asks each sprite for a raster at
// the size it is laid out at now (Sprite::Prefetch); the SDL device makes those off the main
// thread into its disk cache, behind anything the screen waits for, and keeps none in memory.
//
// What has no sprite yet (a pooled praise given its art when shown) or is scaled away for now is
// left to its first draws; those start small and cheap, and grow from a stand-in.

#include <cstdint>

#include "engine/ui/CanvasWalker.h"

namespace Engine {

class World;
class RenderDevice;

class RasterPrefetch {
public:
    static constexpr uint64_t kWalkFrames = 120;

    // Walks `world` when the frame `device` is about to draw is one to walk on. Main thread,
    // before the frame is drawn; allocates nothing unless a sprite asks for a raster.
    void Run(const World& world, RenderDevice& device);
    // Walks `world` now.
    void Walk(const World& world, RenderDevice& device);

private:
    CanvasWalker m_Walker;
};

}  // namespace Engine
