#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/platform/Resources.h"

namespace Engine {

namespace {
constexpr float kMinScale = 0.125f;
constexpr float kMaxScale = 8.f;
constexpr float kMaxTexturePixels = 4096.f;
}  // namespace

TextureId Sprite::TextureFor(RenderDevice& device, float wantedWidth) const {
    if (m_DeviceSerial != device.Serial()) {
        // Another device (or the first draw): its ids are not ours to reuse or free.
        m_DeviceSerial = device.Serial();
        m_Texture = 0;
        m_TextureScale = 0.f;
        m_Failed = false;
    }
    if (m_Failed || m_PixelSize.x <= 0.f)
        return 0;
    float scale = kMinScale;
    while (scale < kMaxScale && m_PixelSize.x * scale < wantedWidth &&
           std::max(m_PixelSize.x, m_PixelSize.y) * scale * 2.f <= kMaxTexturePixels) {
        scale *= 2.f;
    }
    if (m_Texture != 0 && m_TextureScale >= scale)
        return m_Texture;
    const TextureId texture = device.LoadTexture(
        Resources::Path(m_Path), std::max(1, int(std::lround(m_PixelSize.x * scale))),
        std::max(1, int(std::lround(m_PixelSize.y * scale))));
    if (texture == 0) {
        if (m_Texture == 0) {
            m_Failed = true;
            std::fprintf(stderr, "w cannot load image %s\n", m_Path.c_str());
        }
        return m_Texture;  // keep drawing the smaller raster we have
    }
    if (m_Texture != 0)
        device.FreeTexture(m_Texture);
    m_Texture = texture;
    m_TextureScale = scale;
    return m_Texture;
}

}  // namespace Engine
