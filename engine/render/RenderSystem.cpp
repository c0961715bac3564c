#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"

namespace Engine {

RenderSystem::RenderSystem() {
    m_Items.reserve(512);
}

void RenderSystem::Render(World& world, RenderDevice& device) {
    const Camera* camera = Camera::Main(world);
    device.BeginFrame(camera ? camera->backgroundColor() : Color::Black());
    if (camera != nullptr) {
        m_Items.clear();
        for (const SpriteRenderer* renderer : SpriteRenderer::All()) {
            if (renderer->sprite() == nullptr || renderer->color().a <= 0.f)
                continue;
            if (&renderer->GetWorld() != &world || !renderer->IsActiveAndEnabled())
                continue;
            m_Items.push_back(
                {renderer->sortingOrder(), renderer->CreationIndex(), renderer, nullptr, nullptr});
        }
        for (const ParticleSystem* system : ParticleSystem::All()) {
            if (&system->GetWorld() != &world || !system->IsActiveAndEnabled())
                continue;
            if (system->settings().sprite == nullptr || system->AliveCount() == 0)
                continue;
            m_Items.push_back(
                {system->settings().sortingOrder, UINT64_MAX, nullptr, system, nullptr});
        }
        for (Text* text : Text::All()) {
            if (&text->GetWorld() != &world || !text->IsActiveAndEnabled())
                continue;
            if (text->text().empty() || text->color().a <= 0.f)
                continue;
            m_Items.push_back(
                {text->sortingOrder(), text->CreationIndex(), nullptr, nullptr, text});
        }
        std::sort(m_Items.begin(), m_Items.end(), [](const Item& a, const Item& b) {
            if (a.sortingOrder != b.sortingOrder)
                return a.sortingOrder < b.sortingOrder;
            return a.creation < b.creation;
        });
        for (const Item& item : m_Items) {
            if (item.sprite)
                DrawSprite(*camera, device, *item.sprite);
            if (item.particles)
                DrawParticles(*camera, device, *item.particles);
        }
    }
    for (Pass& pass : m_Passes)
        pass(world, device);
    device.EndFrame();
}

void RenderSystem::DrawQuad(RenderDevice& device, TextureId texture, const Vec2 corners[4],
                            Color color, bool flipX) {
    const float u0 = flipX ? 1.f : 0.f;
    const float u1 = flipX ? 0.f : 1.f;
    // corners: top-left, top-right, bottom-right, bottom-left (on screen)
    const Vertex vertices[4] = {{corners[0], color, {u0, 0.f}},
                                {corners[1], color, {u1, 0.f}},
                                {corners[2], color, {u1, 1.f}},
                                {corners[3], color, {u0, 1.f}}};
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    device.DrawGeometry(texture, vertices, 4, kIndices, 6);
}

void RenderSystem::DrawSprite(const Camera& camera, RenderDevice& device,
                              const SpriteRenderer& renderer) {
    const Vec2 half = renderer.DrawSize() * 0.5f;
    const Affine2& toWorld = renderer.GetTransform().LocalToWorld();
    const Vec2 local[4] = {
        {-half.x, half.y}, {half.x, half.y}, {half.x, -half.y}, {-half.x, -half.y}};
    Vec2 corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = camera.WorldToScreen(toWorld.Apply(local[i]));
    const float pixelWidth = std::hypot(corners[1].x - corners[0].x, corners[1].y - corners[0].y);
    if (pixelWidth < 0.25f)
        return;  // scaled to nothing
    const TextureId texture = renderer.sprite()->TextureFor(device, pixelWidth);
    if (texture == 0)
        return;
    DrawQuad(device, texture, corners, renderer.color(), renderer.flipX());
}

void RenderSystem::DrawParticles(const Camera& camera, RenderDevice& device,
                                 const ParticleSystem& system) {
    const float ppu = camera.PixelsPerUnit();
    for (const ParticleSystem::Particle& particle : system.Particles()) {
        if (!particle.alive)
            continue;
        const float life = particle.lifetime > 0.f ? particle.age / particle.lifetime : 1.f;
        Color color = particle.color;
        color.a *= 1.f - life * life;
        const float half = particle.size * 0.5f * (1.f - 0.5f * life);
        const Affine2 toWorld = Affine2::FromTRS(particle.position, particle.rotation, {1.f, 1.f});
        const Vec2 local[4] = {{-half, half}, {half, half}, {half, -half}, {-half, -half}};
        Vec2 corners[4];
        for (int i = 0; i < 4; ++i)
            corners[i] = camera.WorldToScreen(toWorld.Apply(local[i]));
        const TextureId texture = system.settings().sprite->TextureFor(device, 2.f * half * ppu);
        if (texture != 0)
            DrawQuad(device, texture, corners, color, false);
    }
}

}  // namespace Engine

namespace Engine {

void RenderSystem::DrawText(const Camera& camera, RenderDevice& device, Text& text) {
    const Vec2 scale = text.GetTransform().LossyScale();
    const float pixelHeight = text.fontSize() * std::fabs(scale.y) * camera.PixelsPerUnit();
    if (pixelHeight < 1.f)
        return;
    // Rasterise at the whole line height; the quad is scaled by the node on top.
    const int pixelSize = static_cast<int>(std::lround(text.fontSize() * camera.PixelsPerUnit()));
    const TextureId texture = text.TextureFor(device, pixelSize);
    if (texture == 0)
        return;
    const TextureSize size = device.GetTextureSize(texture);
    const float ppu = camera.PixelsPerUnit();
    const float width = static_cast<float>(size.width) / ppu;
    const float height = static_cast<float>(size.height) / ppu;
    float left = -width * 0.5f;
    if (text.alignment() == TextAlignment::Left)
        left = 0.f;
    if (text.alignment() == TextAlignment::Right)
        left = -width;
    const Affine2& toWorld = text.GetTransform().LocalToWorld();
    const Vec2 local[4] = {{left, height * 0.5f},
                           {left + width, height * 0.5f},
                           {left + width, -height * 0.5f},
                           {left, -height * 0.5f}};
    Vec2 corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = camera.WorldToScreen(toWorld.Apply(local[i]));
    DrawQuad(device, texture, corners, text.color(), false);
}

}  // namespace Engine
