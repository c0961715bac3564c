/*
 * Turns a label's string into a texture through the render device and draws it as one quad, either
 * inside a canvas element or at a node in the world. Both draw paths take the same route: font
 * size times screen scale gives a pixel size, TextureFor supplies the raster, and the raster's
 * size divided by that same scale gives the quad. A label holds a single texture, so asking for
 * another size or string replaces the one before. All labels share one registry, which
 * construction adds to and destruction removes from.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/DrawOrder.h"
#include "engine/render/GeometryBatch.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasWalker.h"

namespace Engine {

namespace {
// Takes the extremes of all four corners because a rotated or mirrored label no longer has its
// first corner at the top left. The result is the upright box around the quad.
Rect BoundsOf(const Vec2 (&corners)[4]) {
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Vec2& corner : corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// A function-local static is built on first use, so a label constructed during static
// initialisation still finds the list ready.
std::vector<Text*>& Registry() {
    static std::vector<Text*> all;
    return all;
}
}  // namespace

Text::Text() : Graphic(false), m_CreationIndex(NextDrawCreationIndex()) {
    Registry().push_back(this);
}

// Delegating to the default constructor registers the label once and gives it its creation index.
Text::Text(std::string text, float fontSize) : Text() {
    m_Text = std::move(text);
    m_FontSize = fontSize;
}

// remove keeps the remaining labels in their order, which All() promises to be creation order. The
// texture is released in OnDestroy, not here.
Text::~Text() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<Text*>& Text::All() {
    return Registry();
}

// The search starts at the label's own node, so a canvas on the same object counts too. Nothing is
// cached: each call walks up the parents again.
bool Text::IsInCanvas() const {
    for (const Transform* node = &GetTransform(); node != nullptr; node = node->Parent()) {
        if (node->GetGameObject().GetComponent<Canvas>() != nullptr)
            return true;
    }
    return false;
}

TextureId Text::TextureFor(RenderDevice& device, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 4, 512);
    // The serial is compared as well as the address, so another device that happens to sit at the
    // same address is not taken for the one that made the texture.
    const bool sameDevice = m_Device == &device && m_DeviceSerial == device.Serial();
    if (sameDevice && m_RenderedText == m_Text && m_RenderedPixelSize == pixelSize)
        return m_Texture;
    // A texture id only has meaning on the device that issued it, so the old one is offered for
    // reuse only there.
    const TextureId reuse = sameDevice ? m_Texture : 0;
    m_Device = &device;
    m_DeviceSerial = device.Serial();
    m_Texture = m_Text.empty() ? 0 : device.RenderText(m_Text, pixelSize, reuse);
    // With empty text RenderText is not called and cannot take over the old texture, so it is
    // freed here.
    if (m_Text.empty() && reuse != 0)
        device.FreeTexture(reuse);
    if (!m_Text.empty())
        ++m_RasterCount;
    // The key is stored even when the result is 0, so a string without a texture is not tried
    // again until the text, size or device changes.
    m_RenderedText = m_Text;
    m_RenderedPixelSize = pixelSize;
    return m_Texture;
}

float Text::AlignedLeft(float left, float right, float width) const {
    switch (m_Alignment) {
        case TextAlignment::Left:
            return left;
        case TextAlignment::Right:
            return right - width;
        case TextAlignment::Center:
            break;
    }
    return (left + right - width) * 0.5f;
}

// Measures by really rasterising through TextureFor, which replaces the label's texture on each
// pass. When the loop stops on a size that fits, that raster is still cached and DrawUi's own
// TextureFor call reuses it.
int Text::FittedPixelSize(RenderDevice& device, int pixelSize, float boxPixels) {
    if (!m_ShrinkToFit || boxPixels <= 0.f)
        return pixelSize;
    if (m_FitBase == pixelSize && m_FitBox == boxPixels && m_FitText == m_Text)
        return m_FitPixels;
    // Widths grow about in step with the size; hinting can add a pixel, so step down until it
    // fits (a handful of rasters, only when the text changes).
    int fitted = pixelSize;
    for (int tries = 0; tries < 8 && fitted > 4; ++tries) {
        const TextureSize size = device.GetTextureSize(TextureFor(device, fitted));
        if (static_cast<float>(size.width) <= boxPixels || size.width <= 0)
            break;
        const int scaled = static_cast<int>(
            std::floor(static_cast<float>(fitted) * boxPixels / static_cast<float>(size.width)));
        fitted = std::max(4, std::min(scaled, fitted - 1));
    }
    m_FitText = m_Text;
    m_FitBase = pixelSize;
    m_FitBox = boxPixels;
    m_FitPixels = fitted;
    return fitted;
}

void Text::DrawUi(UiDrawContext& context, const UiElement& element) {
    const Color color = DrawColor(element);
    // Returning early leaves m_DrawnRect at the last place the line was really drawn.
    if (color.a <= 0.f || m_Text.empty() || element.scaleFactor <= 0.f)
        return;
    // Rasterised in screen pixels, so that a window larger or smaller than the render
    // resolution gets crisp text; the quad is the raster's size in canvas units.
    const float screenPixelsPerUnit = element.scaleFactor * context.device.PixelScale();
    const Rect& rect = element.rect;
    // Both the font size and the box width are converted to screen pixels, so the fit compares
    // like with like.
    const int pixelSize = FittedPixelSize(
        context.device, static_cast<int>(std::lround(m_FontSize * screenPixelsPerUnit)),
        rect.width * screenPixelsPerUnit);
    const TextureId texture = TextureFor(context.device, pixelSize);
    if (texture == 0)
        return;
    // The quad comes from the measured raster, not from the font size, so rounding, clamping and
    // shrinking are all accounted for. At 3 pixels per unit, a raster 240 wide covers 80 canvas
    // units.
    const TextureSize size = context.device.GetTextureSize(texture);
    const float width = static_cast<float>(size.width) / screenPixelsPerUnit;
    const float height = static_cast<float>(size.height) / screenPixelsPerUnit;
    const float left = AlignedLeft(rect.x, rect.x + rect.width, width);
    const float bottom = rect.y + (rect.height - height) * 0.5f;
    const Affine2& map = element.toScreen;
    const Vec2 corners[4] = {map.Apply({left, bottom + height}),
                             map.Apply({left + width, bottom + height}),
                             map.Apply({left + width, bottom}), map.Apply({left, bottom})};
    m_DrawnRect = BoundsOf(corners);
    // The texture belongs to this label alone, so the quad is flushed at once with it.
    context.batch.AddQuad(corners, color);
    context.batch.Flush(context.device, texture);
}

void Text::DrawWorld(RenderDevice& device, GeometryBatch& batch, const Affine2& worldToScreen,
                     float pixelsPerUnit) {
    const Color color = this->color() * tint();
    if (color.a <= 0.f || m_Text.empty() || pixelsPerUnit <= 0.f)
        return;
    const Vec2 scale = GetTransform().LossyScale();
    // Each axis is tested by absolute value, so a mirrored node with negative scale still draws.
    // With font size 0.6, 100 pixels per unit and scale 0.005, the line would be 0.3 pixels high
    // and is skipped.
    if (std::fabs(scale.x) * m_FontSize * pixelsPerUnit < 0.5f ||
        std::fabs(scale.y) * m_FontSize * pixelsPerUnit < 0.5f) {
        return;  // scaled to nothing: no need to rasterise
    }
    // Rasterised at the unscaled line height in screen pixels; the node's scale stretches the
    // quad.
    const float screenPixelsPerUnit = pixelsPerUnit * device.PixelScale();
    // Leaving the node's scale out keeps the pixel size constant while the scale is tweened, so
    // the cached texture stays valid.
    const int pixelSize = static_cast<int>(std::lround(m_FontSize * screenPixelsPerUnit));
    const TextureId texture = TextureFor(device, pixelSize);
    if (texture == 0)
        return;
    const TextureSize size = device.GetTextureSize(texture);
    const float width = static_cast<float>(size.width) / screenPixelsPerUnit;
    const float height = static_cast<float>(size.height) / screenPixelsPerUnit;
    // The span has no width, so the node's origin is the anchor: the line starts there, ends there
    // or is centred on it.
    const float left = AlignedLeft(0.f, 0.f, width);
    const Affine2 map = worldToScreen * GetTransform().LocalToWorld();
    const Vec2 corners[4] = {
        map.Apply({left, height * 0.5f}), map.Apply({left + width, height * 0.5f}),
        map.Apply({left + width, -height * 0.5f}), map.Apply({left, -height * 0.5f})};
    m_DrawnRect = BoundsOf(corners);
    batch.AddQuad(corners, color);
    batch.Flush(device, texture);
}

// Clearing both fields makes a second call harmless and stops TextureFor from returning the freed
// id.
void Text::OnDestroy() {
    if (m_Device != nullptr && m_Texture != 0)
        m_Device->FreeTexture(m_Texture);
    m_Texture = 0;
    m_Device = nullptr;
}

}  // namespace Engine
