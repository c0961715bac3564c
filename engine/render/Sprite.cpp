#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/LogSink.h"
#include "engine/platform/Resources.h"

namespace Engine {

namespace {
constexpr float kMaxTexturePixels = 4096.f;
// A raster is used for draws down to this share of its width before a smaller one is made.
constexpr float kSmallestShare = 0.5f;
// Width headroom of a raster made while the sprite is changing size.
constexpr float kGrowthHeadroom = 1.25f;

// The raster width for a draw `screenWidth` screen pixels wide.
int WholePixels(float screenWidth) {
    return static_cast<int>(std::ceil(screenWidth - 0.01f));
}
}  // namespace

void Sprite::UseDevice(const RenderDevice& device) const {
    if (m_DeviceSerial == device.Serial())
        return;
    // Another device (or the first draw): its ids are not ours to reuse or free.
    m_DeviceSerial = device.Serial();
    m_Rasters.fill({});
    m_Prefetched.fill(0);
    m_Failed = false;
}

float Sprite::WidthCap() const {
    return kMaxTexturePixels * std::min(1.f, Aspect());
}

float Sprite::ScreenWidth(const RenderDevice& device, float wantedWidth) const {
    return std::clamp(wantedWidth * device.PixelScale(), 1.f, WidthCap());
}

int Sprite::HeightFor(int width) const {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(width) / Aspect())));
}

bool Sprite::Serves(int rasterWidth, float screenWidth) {
    return rasterWidth >= WholePixels(screenWidth) &&
           static_cast<float>(rasterWidth) * kSmallestShare <= screenWidth;
}

TextureId Sprite::MakeRaster(RenderDevice& device, int width, bool mayWait) const {
    const int height = HeightFor(width);
    const std::string path = Resources::Path(m_Path);
    return mayWait ? device.RequestTexture(path, width, height)
                   : device.LoadTexture(path, width, height);
}

void Sprite::Prefetch(RenderDevice& device, float wantedWidth) const {
    UseDevice(device);
    if (m_Failed || m_PixelSize.x <= 0.f || m_PixelSize.y <= 0.f)
        return;
    const float screenWidth = ScreenWidth(device, wantedWidth);
    for (const Raster& raster : m_Rasters) {
        if (raster.texture != 0 && Serves(raster.width, screenWidth))
            return;
    }
    int* free = nullptr;
    for (int& readied : m_Prefetched) {
        if (readied != 0 && Serves(readied, screenWidth))
            return;
        if (readied == 0 && free == nullptr)
            free = &readied;
    }
    if (free == nullptr)
        return;
    *free = WholePixels(screenWidth);
    device.PrefetchTexture(Resources::Path(m_Path), *free, HeightFor(*free));
}

TextureId Sprite::TextureFor(RenderDevice& device, float wantedWidth) const {
    UseDevice(device);
    if (m_Failed || m_PixelSize.x <= 0.f || m_PixelSize.y <= 0.f)
        return 0;
    const uint64_t frame = device.FrameNumber();
    const float screenWidth = ScreenWidth(device, wantedWidth);
    const int wanted = WholePixels(screenWidth);

    const auto fits = [&](const Raster& raster) { return Serves(raster.width, screenWidth); };
    Raster* best = nullptr;     // the smallest ready raster at least as wide as wanted
    Raster* largest = nullptr;  // the widest ready raster
    Raster* coming = nullptr;   // a raster that fits, still being made
    bool changing = false;      // drawn last frame at a size no raster fits now: it is resizing
    for (Raster& raster : m_Rasters) {
        if (raster.texture == 0)
            continue;
        changing = changing || raster.lastDrawn + 1 == frame;
        if (!device.TextureReady(raster.texture)) {
            if (fits(raster))
                coming = &raster;
            continue;
        }
        if (raster.width >= wanted && (best == nullptr || raster.width < best->width))
            best = &raster;
        if (largest == nullptr || raster.width > largest->width)
            largest = &raster;
    }
    if (best != nullptr && fits(*best)) {
        best->lastDrawn = frame;
        return best->texture;
    }
    if (coming != nullptr) {
        // Until the right size is ready, the closest one there is stands in for it.
        coming->lastDrawn = frame;
        Raster* standIn = best != nullptr ? best : largest;
        if (standIn == nullptr)
            return coming->texture;
        standIn->lastDrawn = frame;
        return standIn->texture;
    }

    // A new size. A sprite drawn every frame that needs one is growing: leave headroom.
    // (`best`, when set, is too large: more than twice the width drawn.)
    int width = changing ? std::min(static_cast<int>(std::ceil(screenWidth * kGrowthHeadroom)),
                                    static_cast<int>(WidthCap()))
                         : wanted;
    int readiedWidth = 0;  // the narrowest raster made ahead that serves: quick to load
    for (const int readied : m_Prefetched) {
        if (readied != 0 && Serves(readied, screenWidth) &&
            (readiedWidth == 0 || readied < readiedWidth)) {
            readiedWidth = readied;
        }
    }
    if (readiedWidth != 0)
        width = readiedWidth;
    Raster* const standIn = best != nullptr ? best : largest;  // drawn until the new one is ready
    Raster* slot = nullptr;
    for (Raster& raster : m_Rasters) {
        if (raster.texture == 0) {
            slot = &raster;
            break;
        }
        if (&raster != standIn && raster.lastDrawn < frame &&
            (slot == nullptr || raster.lastDrawn < slot->lastDrawn)) {
            slot = &raster;
        }
    }
    if (slot == nullptr) {
        // Every raster is in this frame's drawing: use the closest rather than free one.
        Raster& fallback = best != nullptr ? *best : m_Rasters[0];
        fallback.lastDrawn = frame;
        return fallback.texture;
    }
    // A raster may arrive a few frames late while the game starts behind its loading screen,
    // or when another size stands in meanwhile; art seen for the first time later is made at
    // once, so nothing on screen pops in.
    const bool mayWait = standIn != nullptr || device.FrameNumber() <= kStartUpFrames;
    const TextureId texture = MakeRaster(device, width, mayWait);
    if (texture == 0) {
        if (RasterCount() == 0) {
            m_Failed = true;
            Engine::LogWarning(fmt::format("cannot load image {}", m_Path.c_str()));
        }
        Raster* kept = best != nullptr ? best : largest;  // keep drawing a raster we have
        return kept != nullptr ? kept->texture : 0;
    }
    if (slot->texture != 0)
        device.FreeTexture(slot->texture);
    *slot = {texture, width, frame};
    if (standIn != nullptr && !device.TextureReady(texture)) {
        standIn->lastDrawn = frame;
        return standIn->texture;
    }
    return texture;
}

void Sprite::ReleaseUnused(RenderDevice& device, uint64_t unusedFrames) const {
    if (m_DeviceSerial != device.Serial())
        return;
    const uint64_t frame = device.FrameNumber();
    for (Raster& raster : m_Rasters) {
        if (raster.texture != 0 && raster.lastDrawn + unusedFrames < frame) {
            device.FreeTexture(raster.texture);
            raster = {};
        }
    }
}

int Sprite::RasterCount() const {
    int count = 0;
    for (const Raster& raster : m_Rasters)
        count += raster.texture != 0 ? 1 : 0;
    return count;
}

}  // namespace Engine
