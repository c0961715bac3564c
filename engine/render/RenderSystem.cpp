/*
 * Turns a world into one frame of device calls. Render counts the frame, runs raster upkeep,
 * gathers sprites, particle systems and world labels into one sorted list, draws that through the
 * main camera and then puts the UI on top. The camera's matrix and scale go into members before
 * the list is drawn, because the drawing methods read them there. The draws share one geometry
 * batch, so each must leave none of its quads behind for the next.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Assets.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace Engine {

namespace {
// Every this many frames, sprite rasters not drawn for as long are freed.
constexpr uint64_t kRasterSweepFrames = 120;
}  // namespace

RenderSystem::RenderSystem() {
    m_Items.reserve(512);
}

void RenderSystem::Render(World& world, RenderDevice& device) {
    if (!device.DrawsAnything())
        return;
    const Vec2 screen = device.OutputSize();
    const bool hasPlatform = world.GetPlatform() != nullptr;
    if (!hasPlatform) {
        // Without a platform, cameras and canvases learn the screen from the device drawn to.
        for (Camera* camera : Camera::All()) {
            if (&camera->GetWorld() == &world)
                camera->m_DrawnScreenSize = screen;
        }
        for (Canvas* canvas : Canvas::All()) {
            if (&canvas->GetWorld() == &world)
                canvas->m_DrawnScreenSize = screen;
        }
    }

    // Counted before the sweep, the prefetch walk and the draws, so they all go by the same
    // number. A new device's first frame is 1, and its first sweep comes at frame 120.
    device.CountFrame();
    if (device.FrameNumber() % kRasterSweepFrames == 0)
        Assets::ReleaseUnusedRasters(device, kRasterSweepFrames);
    m_Prefetch.Run(world, device);

    const Camera* camera = Camera::Main(world);
    device.BeginFrame(camera != nullptr ? camera->backgroundColor() : Color::Black());
    // Without a main camera the world items are skipped, but the UI is still drawn, over black.
    if (camera != nullptr) {
        m_WorldToScreen = camera->WorldToScreenMatrix();
        m_PixelsPerUnit = camera->PixelsPerUnit();
        CollectWorldItems(world);
        for (const Item& item : m_Items) {
            if (item.sprite != nullptr)
                DrawSprite(device, *item.sprite);
            else if (item.particles != nullptr)
                DrawParticles(device, *item.particles);
            else if (item.text != nullptr)
                item.text->DrawWorld(device, m_Batch, m_WorldToScreen, m_PixelsPerUnit);
        }
    }
    DrawUi(world, device);
    device.EndFrame();
}

void RenderSystem::CollectWorldItems(const World& world) {
    m_Items.clear();
    for (const SpriteRenderer* renderer : SpriteRenderer::All()) {
        // The list of renderers can span worlds, hence the world test below; sprites that could
        // show nothing drop out before it.
        if (renderer->sprite() == nullptr || renderer->color().a <= 0.f)
            continue;
        if (&renderer->GetWorld() != &world || !renderer->IsActiveAndEnabled())
            continue;
        Item item;
        item.sortingOrder = renderer->sortingOrder();
        item.creation = renderer->CreationIndex();
        item.sprite = renderer;
        m_Items.push_back(item);
    }
    for (const ParticleSystem* system : ParticleSystem::All()) {
        if (&system->GetWorld() != &world || !system->IsActiveAndEnabled())
            continue;
        if (system->AliveCount() == 0)
            continue;
        Item item;
        item.sortingOrder = system->settings().sortingOrder;
        item.creation = system->CreationIndex();
        item.particles = system;
        m_Items.push_back(item);
    }
    for (Text* text : Text::All()) {
        if (text->text().empty() || text->color().a <= 0.f)
            continue;
        // Labels inside a canvas stay out of this list, since it is drawn through the camera.
        if (&text->GetWorld() != &world || !text->IsActiveAndEnabled() || text->IsInCanvas())
            continue;
        Item item;
        item.sortingOrder = text->sortingOrder();
        item.creation = text->CreationIndex();
        item.text = text;
        m_Items.push_back(item);
    }
    // Items were gathered kind by kind, and std::sort does not keep the order of equals. Creation
    // order breaks ties across the kinds, so overlapping items of one sorting order cannot swap
    // places between frames.
    std::sort(m_Items.begin(), m_Items.end(), [](const Item& a, const Item& b) {
        if (a.sortingOrder != b.sortingOrder)
            return a.sortingOrder < b.sortingOrder;
        return a.creation < b.creation;
    });
}

void RenderSystem::DrawSprite(RenderDevice& device, const SpriteRenderer& renderer) {
    // Sizes are measured on the transformed corners, so rotation and camera zoom are counted in.
    // The limit is 0.25 squared: a side of 0.2 pixels gives 0.04 and is skipped, without taking a
    // root.
    const std::array<Vec2, 4> corners = renderer.ScreenCorners(m_WorldToScreen);
    const Vec2 across = corners[1] - corners[0];
    const Vec2 down = corners[3] - corners[0];
    const float widthSquared = across.x * across.x + across.y * across.y;
    const float heightSquared = down.x * down.x + down.y * down.y;
    if (widthSquared < 0.0625f || heightSquared < 0.0625f)
        return;  // scaled to under a quarter pixel: nothing to see
    const float pixelWidth = std::sqrt(widthSquared);
    // Asked for before any quad is added, so returning on 0 leaves the batch empty.
    const TextureId texture = renderer.sprite()->TextureFor(device, pixelWidth);
    if (texture == 0)
        return;
    // A flip swaps the ends of the texture range and leaves the corners alone: flipX runs u from 1
    // to 0.
    const Vec2 uv0{renderer.flipX() ? 1.f : 0.f, renderer.flipY() ? 1.f : 0.f};
    const Vec2 uv1{renderer.flipX() ? 0.f : 1.f, renderer.flipY() ? 0.f : 1.f};
    m_Batch.AddQuad(corners.data(), renderer.color(), uv0, uv1);
    m_Batch.Flush(device, texture);
}

// Builds the quads before choosing the texture, because one raster serves the whole system and its
// width follows from the largest visible particle.
void RenderSystem::DrawParticles(RenderDevice& device, const ParticleSystem& system) {
    const Sprite* sprite = system.settings().sprite;
    float largest = 0.f;
    for (const ParticleSystem::Particle& particle : system.Particles()) {
        if (!particle.alive)
            continue;
        const Color color = system.DrawColor(particle);
        const float half = system.DrawSize(particle) * 0.5f;
        if (color.a <= 0.f || half <= 0.f)
            continue;
        largest = std::max(largest, half * 2.f);
        const Affine2 map =
            m_WorldToScreen * Affine2::FromTRS(particle.position, particle.rotation, {1.f, 1.f});
        const Vec2 corners[4] = {map.Apply({-half, half}), map.Apply({half, half}),
                                 map.Apply({half, -half}), map.Apply({-half, -half})};
        m_Batch.AddQuad(corners, color);
    }
    // Live particles may all be transparent or of no size, so a system that was collected can
    // still have nothing to draw.
    if (m_Batch.Empty())
        return;
    TextureId texture = 0;
    if (sprite != nullptr) {
        // World units to render pixels: a largest particle of 0.5 units at 100 pixels per unit
        // asks for 50. Without a sprite the texture stays 0 and the quads are drawn untextured.
        texture = sprite->TextureFor(device, largest * m_PixelsPerUnit);
        if (texture == 0) {
            // The quads are already in the shared batch; left there, they would go out with the
            // next flush under another texture.
            m_Batch.Clear();
            return;
        }
    }
    m_Batch.Flush(device, texture);  // one draw call for the whole system
}

void RenderSystem::DrawUi(World& world, RenderDevice& device) {
    UiDrawContext context{device, m_Batch};
    m_Walker.Walk(world, [&](const UiElement& element) {
        for (const auto& component : element.object->Components()) {
            if (component->IsDestroyed() || !component->Enabled())
                continue;
            // Components that are not graphics fail the cast and are passed over; several graphics
            // on one object draw in component order.
            if (auto* graphic = dynamic_cast<Graphic*>(component.get()))
                graphic->DrawUi(context, element);
        }
    });
}

}  // namespace Engine
