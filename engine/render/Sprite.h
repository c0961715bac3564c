#pragma once
// An image asset drawn by sprite renderers and UI images. Its nominal pixel size comes from the
// file (an SVG's width/height, a PNG's header), read without decoding, so the headless backend
// knows sizes too. The texture is made lazily by the render system, at the pixel size the
// screen needs, so SVG art stays crisp at any density.

#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/RenderDevice.h"

namespace Engine {

class Sprite {
public:
    Sprite(std::string path, Vec2 pixelSize, float pixelsPerUnit)
        : m_Path(std::move(path)), m_PixelSize(pixelSize), m_PixelsPerUnit(pixelsPerUnit) {}

    const std::string& Path() const { return m_Path; }  // resource-relative
    Vec2 PixelSize() const { return m_PixelSize; }
    float PixelsPerUnit() const { return m_PixelsPerUnit; }
    // Size in world units when drawn at scale 1.
    Vec2 WorldSize() const { return m_PixelSize / m_PixelsPerUnit; }

    // The texture rasterised for `wantedWidth` pixels or more; made (or remade larger) on demand.
    TextureId TextureFor(RenderDevice& device, float wantedWidth) const;

private:
    std::string m_Path;
    Vec2 m_PixelSize;
    float m_PixelsPerUnit;
    mutable RenderDevice* m_Device = nullptr;
    mutable TextureId m_Texture = 0;
    mutable float m_TextureWidth = 0.f;
    mutable bool m_Failed = false;
};

// Reads the nominal size of an image file: SVG width/height (or viewBox), PNG header. Returns
// false when the file is missing or of another kind.
bool ReadImagePixelSize(const std::string& absolutePath, Vec2& size);

}  // namespace Engine
