#pragma once
// An image asset drawn by sprite renderers, particles and UI images. Its nominal pixel size comes
// from the file's header (see ImageHeader.h), so every backend knows sizes without decoding. The
// texture is made lazily on first draw, at the pixel size the screen needs, so SVG art stays
// crisp at any density. Sprites are long-lived (Assets owns them); game code holds const
// pointers.

#include <cstdint>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/RenderDevice.h"

namespace Engine {

class Sprite {
public:
    // `path` is relative to the resources folder; `pixelSize` is the file's nominal size.
    Sprite(std::string path, Vec2 pixelSize, float pixelsPerUnit)
        : m_Path(std::move(path)), m_PixelSize(pixelSize), m_PixelsPerUnit(pixelsPerUnit) {}

    const std::string& Path() const { return m_Path; }
    Vec2 PixelSize() const { return m_PixelSize; }
    float PixelsPerUnit() const { return m_PixelsPerUnit; }
    // Size in world units when drawn at scale 1.
    Vec2 WorldSize() const { return m_PixelSize / m_PixelsPerUnit; }
    float Aspect() const { return m_PixelSize.y > 0.f ? m_PixelSize.x / m_PixelSize.y : 1.f; }

    // A texture of this sprite on `device` that is at least `wantedWidth` pixels wide (or the
    // largest allowed). Rasters come in power-of-two steps of the nominal size and are only ever
    // remade larger, so a pulsing scale never re-rasterises every frame. 0 when the file cannot
    // be loaded (reported once per device on stderr).
    TextureId TextureFor(RenderDevice& device, float wantedWidth) const;

private:
    std::string m_Path;
    Vec2 m_PixelSize;
    float m_PixelsPerUnit;
    mutable uint64_t m_DeviceSerial = 0;
    mutable TextureId m_Texture = 0;
    mutable float m_TextureScale = 0.f;
    mutable bool m_Failed = false;
};

}  // namespace Engine
