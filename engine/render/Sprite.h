#pragma once
// An image asset drawn by sprite renderers, particles and UI images. Its nominal pixel size comes
// from the file's header (see ImageHeader.h), so every backend knows sizes without decoding.
// Textures are made lazily on first draw, at the pixel size the screen needs, so SVG art stays
// crisp at any density and no larger raster than is shown is kept. Sprites are long-lived (Assets
// owns them); game code holds const pointers.

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/RenderDevice.h"

namespace Engine {

class Sprite {
public:
    // Frames from the first during which any raster may be made off the main thread and arrive
    // a few frames late, while the game starts behind its loading screen. After them, art seen
    // for the first time is made at once, so that nothing pops in on screen.
    static constexpr uint64_t kStartUpFrames = 120;

    // `path` is relative to the resources folder; `pixelSize` is the file's nominal size.
    Sprite(std::string path, Vec2 pixelSize, float pixelsPerUnit)
        : m_Path(std::move(path)), m_PixelSize(pixelSize), m_PixelsPerUnit(pixelsPerUnit) {}

    const std::string& Path() const { return m_Path; }
    Vec2 PixelSize() const { return m_PixelSize; }
    float PixelsPerUnit() const { return m_PixelsPerUnit; }
    // Size in world units when drawn at scale 1.
    Vec2 WorldSize() const { return m_PixelSize / m_PixelsPerUnit; }
    float Aspect() const { return m_PixelSize.y > 0.f ? m_PixelSize.x / m_PixelSize.y : 1.f; }

    // A texture of this sprite on `device` for drawing it `wantedWidth` render pixels wide.
    // Rasters are made at the screen pixel size they are drawn at (render pixels times the
    // device's pixel scale), one per size in use: a raster serves every draw from its own
    // width down to half of it, so a sprite drawn at two sizes keeps two rasters, and one
    // that grows in an animation is rasterised again only with a quarter of headroom each
    // time, never every frame. 0 when the file cannot be loaded (reported once per device on
    // stderr).
    TextureId TextureFor(RenderDevice& device, float wantedWidth) const;
    // For a sprite in the scene that is not drawn yet (a popup waiting to open): asks `device`
    // to ready a raster for drawing it `wantedWidth` render pixels wide (PrefetchTexture), and
    // remembers that size, so that the first TextureFor it serves makes that raster, which is
    // then quick. Nothing is asked when a raster held or readied serves the size already, nor
    // more than kMaxPrefetches times per device.
    void Prefetch(RenderDevice& device, float wantedWidth) const;
    // Frees the rasters not drawn for `unusedFrames` frames of `device`.
    void ReleaseUnused(RenderDevice& device, uint64_t unusedFrames) const;
    // Rasters held on the device last drawn to.
    int RasterCount() const;

private:
    std::string m_Path;
    Vec2 m_PixelSize;
    float m_PixelsPerUnit;
    struct Raster {
        TextureId texture = 0;
        int width = 0;
        uint64_t lastDrawn = 0;  // the device's frame number
    };
    static constexpr size_t kMaxRasters = 4;
    static constexpr size_t kMaxPrefetches = 4;

    // Forgets rasters of another device (or of none yet).
    void UseDevice(const RenderDevice& device) const;
    // The widest raster: neither side passes the largest texture.
    float WidthCap() const;
    // The width in screen pixels `wantedWidth` render pixels come to on `device`, capped.
    float ScreenWidth(const RenderDevice& device, float wantedWidth) const;
    int HeightFor(int width) const;
    // A raster this wide serves draws this wide (screen pixels): not narrower, nor more than
    // twice as wide.
    static bool Serves(int rasterWidth, float screenWidth);
    TextureId MakeRaster(RenderDevice& device, int width, bool mayWait) const;

    mutable uint64_t m_DeviceSerial = 0;
    mutable std::array<Raster, kMaxRasters> m_Rasters{};
    mutable std::array<int, kMaxPrefetches> m_Prefetched{};  // widths readied; 0: none
    mutable bool m_Failed = false;
};

}  // namespace Engine
