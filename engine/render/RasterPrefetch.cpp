/*
 * Asks sprites and UI graphics to prepare their textures ahead of drawing, at the size they would
 * have on screen. Run is the entry point and decides by frame number whether to Walk; Walk visits
 * the world's sprite renderers and then its UI elements.
 */
#include "engine/render/RasterPrefetch.h"

#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"

namespace Engine {

void RasterPrefetch::Run(const World& world, RenderDevice& device) {
    const uint64_t frame = device.FrameNumber();
    // The first test also keeps the unsigned subtraction from wrapping. With values of, say, 5 and
    // 30, the walks would fall on frames 5, 35 and 65.
    if (frame >= Sprite::kStartUpFrames && (frame - Sprite::kStartUpFrames) % kWalkFrames == 0)
        Walk(world, device);
}

void RasterPrefetch::Walk(const World& world, RenderDevice& device) {
    // Without a camera there is no screen size for sprites, so only the UI is walked.
    if (const Camera* camera = Camera::Main(world)) {
        const Affine2 worldToScreen = camera->WorldToScreenMatrix();
        for (const SpriteRenderer* renderer : SpriteRenderer::All()) {
            // All() is not limited to this world, so renderers of others are filtered out here.
            if (renderer->sprite() == nullptr || &renderer->GetWorld() != &world ||
                renderer->IsDestroyed()) {
                continue;
            }
            const std::array<Vec2, 4> corners = renderer->ScreenCorners(worldToScreen);
            const Vec2 across = corners[1] - corners[0];
            // The length of the edge, not its horizontal extent, so rotation does not matter: an
            // edge of (30, 40) is 50 pixels wide.
            const float pixelWidth = std::hypot(across.x, across.y);
            if (pixelWidth >= 1.f)  // one scaled away for now is left to its first draws
                renderer->sprite()->Prefetch(device, pixelWidth);
        }
    }
    m_Walker.WalkIncludingHidden(world, [&](const UiElement& element) {
        for (const auto& component : element.object->Components()) {
            if (component->IsDestroyed())
                continue;
            if (const auto* graphic = dynamic_cast<const Graphic*>(component.get()))
                graphic->PrefetchUi(device, element);
        }
    });
}

}  // namespace Engine
