/*
 * Converts between world units and screen pixels for an orthographic view. The conversions share
 * ScreenSize and PixelsPerUnit, so both directions agree as long as neither the screen nor the
 * camera changes in between. Constructor and destructor keep a registry of cameras, which Main
 * searches for the one to use.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderDevice.h"

namespace Engine {

namespace {
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> all;
    return all;
}
}  // namespace

Camera::Camera(float orthographicSize) : m_OrthographicSize(orthographicSize) {
    Registry().push_back(this);
}

Camera::~Camera() {
    auto& all = Registry();
    // std::remove keeps the others in creation order, which Main's choice depends on.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<Camera*>& Camera::All() {
    return Registry();
}

Vec2 Camera::ScreenSize() const {
    if (Platform* platform = GetWorld().GetPlatform())
        return platform->Renderer().OutputSize();
    return m_ScreenSize != Vec2{} ? m_ScreenSize : m_DrawnScreenSize;
}

float Camera::aspect() const {
    const Vec2 screen = ScreenSize();
    return screen.y > 0.f ? screen.x / screen.y : 1.f;
}

float Camera::PixelsPerUnit() const {
    const Vec2 screen = ScreenSize();
    // The fallback of 1 also keeps ScreenToWorld from dividing by zero. Normally a screen 1280
    // pixels high with a size of 5 gives 128.
    if (m_OrthographicSize <= 0.f || screen.y <= 0.f)
        return 1.f;
    return screen.y / (2.f * m_OrthographicSize);
}

Affine2 Camera::WorldToScreenMatrix() const {
    const Vec2 screen = ScreenSize();
    const float ppu = PixelsPerUnit();
    const Vec3 centre = GetTransform().Position();
    Affine2 map;
    map.a = ppu;
    map.d = -ppu;  // world y up, screen y down
    // The camera's position lands mid-screen: at 720 by 1280, 128 pixels per unit and centre (1,
    // 2), tx is 232 and ty is 896, so (1, 2) maps to (360, 640).
    map.tx = screen.x * 0.5f - centre.x * ppu;
    map.ty = screen.y * 0.5f + centre.y * ppu;
    return map;
}

Vec2 Camera::WorldToScreen(Vec2 world) const {
    return WorldToScreenMatrix().Apply(world);
}

// The inverse of WorldToScreenMatrix written out, so the two must change together.
Vec2 Camera::ScreenToWorld(Vec2 screen) const {
    const Vec2 size = ScreenSize();
    const float ppu = PixelsPerUnit();
    const Vec3 centre = GetTransform().Position();
    return {centre.x + (screen.x - size.x * 0.5f) / ppu,
            centre.y - (screen.y - size.y * 0.5f) / ppu};
}

Rect Camera::ViewRect() const {
    const float halfHeight = m_OrthographicSize;
    const float halfWidth = halfHeight * aspect();
    const Vec3 centre = GetTransform().Position();
    return {centre.x - halfWidth, centre.y - halfHeight, 2.f * halfWidth, 2.f * halfHeight};
}

Camera* Camera::Main(const World& world) {
    Camera* first = nullptr;
    for (Camera* camera : Registry()) {
        if (&camera->GetWorld() != &world || !camera->IsActiveAndEnabled())
            continue;
        // A tagged camera wins even over untagged ones created before it; `first` is only the
        // fallback.
        if (camera->GetGameObject().Tag() == "MainCamera")
            return camera;
        if (first == nullptr)
            first = camera;
    }
    return first;
}

}  // namespace Engine
