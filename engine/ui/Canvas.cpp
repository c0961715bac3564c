/*
 * Keeps one list of canvases across worlds and derives each canvas's geometry from its screen
 * size. The scale depends on that size, and the canvas size and screen map depend on both, so they
 * are recomputed on each call.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderDevice.h"
#include "engine/ui/CanvasScaler.h"

namespace Engine {

namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> all;
    return all;
}
uint64_t g_NextCreationIndex = 0;
}  // namespace

Canvas::Canvas() : m_CreationIndex(g_NextCreationIndex++) {
    Registry().push_back(this);
}

Canvas::~Canvas() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<Canvas*>& Canvas::All() {
    return Registry();
}

Vec2 Canvas::ScreenSize() const {
    if (Platform* platform = GetWorld().GetPlatform())
        return platform->Renderer().OutputSize();
    // Without a platform, an explicitly set size wins over the last drawn one; the result stays
    // zero until either is set.
    return m_ScreenSize != Vec2{} ? m_ScreenSize : m_DrawnScreenSize;
}

float Canvas::scaleFactor() const {
    const CanvasScaler* scaler = GetGameObject().GetComponent<CanvasScaler>();
    if (scaler == nullptr || !scaler->Enabled())
        return 1.f;
    return scaler->ScaleFactorFor(ScreenSize());
}

Vec2 Canvas::CanvasSize() const {
    return ScreenSize() / scaleFactor();
}

Rect Canvas::CanvasRect() const {
    const Vec2 size = CanvasSize();
    return {0.f, 0.f, size.x, size.y};
}

Affine2 Canvas::CanvasToScreen() const {
    const float scale = scaleFactor();
    Affine2 map;
    map.a = scale;
    map.d = -scale;  // canvas y up, screen y down
    // With height 1280 and scale 2, canvas y 0 lands on screen y 1280 and canvas y 640 on 0.
    map.ty = ScreenSize().y;
    return map;
}

bool Canvas::IsRootCanvas() const {
    // Starts at the parent so this canvas does not count itself; a disabled canvas above still
    // counts.
    for (const Transform* node = GetTransform().Parent(); node != nullptr; node = node->Parent()) {
        if (node->GetGameObject().GetComponent<Canvas>() != nullptr)
            return false;
    }
    return true;
}

}  // namespace Engine
