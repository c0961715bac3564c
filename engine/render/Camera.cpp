#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderDevice.h"

namespace Engine {

Vec2 Camera::ScreenSize() const {
    if (Platform* platform = GetWorld().GetPlatform())
        return platform->Renderer().OutputSize();
    return {720.f, 1280.f};
}

float Camera::aspect() const {
    const Vec2 screen = ScreenSize();
    return screen.y > 0.f ? screen.x / screen.y : 1.f;
}

float Camera::PixelsPerUnit() const {
    const Vec2 screen = ScreenSize();
    return m_OrthographicSize > 0.f ? screen.y / (2.f * m_OrthographicSize) : 1.f;
}

Vec2 Camera::ScreenToWorld(Vec2 screen) const {
    const Vec2 size = ScreenSize();
    const float ppu = PixelsPerUnit();
    const Vec3 centre = GetTransform().Position();
    return {centre.x + (screen.x - size.x * 0.5f) / ppu,
            centre.y - (screen.y - size.y * 0.5f) / ppu};
}

Vec2 Camera::WorldToScreen(Vec2 world) const {
    const Vec2 size = ScreenSize();
    const float ppu = PixelsPerUnit();
    const Vec3 centre = GetTransform().Position();
    return {size.x * 0.5f + (world.x - centre.x) * ppu, size.y * 0.5f - (world.y - centre.y) * ppu};
}

Camera* Camera::Main(const World& world) {
    Camera* first = nullptr;
    Camera* tagged = nullptr;
    world.ForEachComponent<Camera>([&](Camera& camera) {
        if (first == nullptr)
            first = &camera;
        if (tagged == nullptr && camera.GetGameObject().Tag() == "MainCamera")
            tagged = &camera;
    });
    return tagged ? tagged : first;
}

}  // namespace Engine
