/*
 * Draws an image as one textured or plain fan. DrawUi fits the rectangle, lets BuildFill cut it to
 * the fill amount, picks a texture for the on-screen width and maps the points to the screen.
 * PrefetchUi computes that width the same way, so it asks for what drawing will need.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/render/GeometryBatch.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasWalker.h"

namespace Engine {

void Image::SetFillAmount(float amount) {
    m_FillAmount = std::clamp(amount, 0.f, 1.f);
}

Rect Image::DrawRect(const Rect& rect) const {
    if (!m_PreserveAspect || m_Sprite == nullptr || rect.width <= 0.f || rect.height <= 0.f)
        return rect;
    const float aspect = m_Sprite->Aspect();
    // A 200 by 100 rectangle with aspect 1 is too wide: the width becomes 100, with 50 left free
    // on either side. A 100 by 200 one is fitted by height instead.
    if (rect.width / rect.height > aspect) {
        const float width = rect.height * aspect;
        return {rect.x + (rect.width - width) * 0.5f, rect.y, width, rect.height};
    }
    const float height = rect.width / aspect;
    return {rect.x, rect.y + (rect.height - height) * 0.5f, rect.width, height};
}

float Image::PixelWidth(const Rect& area, const UiElement& element) {
    const Affine2& map = element.toScreen;
    // The length of the mapped x axis is the horizontal scale, whatever the rotation.
    return area.width * std::hypot(map.a, map.b);
}

void Image::PrefetchUi(RenderDevice& device, const UiElement& element) const {
    if (m_Sprite == nullptr)
        return;
    const float pixelWidth = PixelWidth(DrawRect(element.rect), element);
    if (pixelWidth >= 1.f)  // one scaled away for now is left to its first draws
        m_Sprite->Prefetch(device, pixelWidth);
}

void Image::DrawUi(UiDrawContext& context, const UiElement& element) {
    const Color color = DrawColor(element);
    if (color.a <= 0.f)
        return;
    const Rect area = DrawRect(element.rect);
    FillPoint points[kMaxFillPoints];
    const int count =
        BuildFill(area, m_FillMethod, m_FillOrigin, m_FillClockwise, m_FillAmount, points);
    // An empty rectangle or zero fill stops here, before any texture is requested.
    if (count < 3)
        return;
    TextureId texture = 0;
    if (m_Sprite != nullptr) {
        texture = m_Sprite->TextureFor(context.device, PixelWidth(area, element));
        if (texture == 0)
            return;  // a broken sprite draws nothing rather than a plain box
    }
    Vertex vertices[kMaxFillPoints];
    for (int i = 0; i < count; ++i)
        vertices[i] = {element.toScreen.Apply(points[i].position), color, points[i].uv};
    context.batch.AddFan(vertices, count);
    context.batch.Flush(context.device, texture);
}

}  // namespace Engine
