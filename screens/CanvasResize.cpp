/*
 * Fits a canvas in two independent steps: picking the side its scaling follows, and turning the
 * screen's safe rectangle into anchors. Initialize first stores the components, the aspect ratio
 * and the "SafeArea" child in members, because ScaleCanvas and ApplySafeArea read them from there.
 * The arithmetic sits in MatchFor and SafeAreaAnchors, which touch no member and need no canvas. A
 * missing scaler or child skips its own step and leaves the other to run.
 */
#include "screens/CanvasResize.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Logger.h"

namespace Tessel {

namespace {

// Looks one level down and stops at the first live match, so the result is also null when that
// child has no RectTransform. Children marked destroyed are passed over, even if their name fits.
Engine::RectTransform* FindDirectChild(const Engine::Transform& parent, std::string_view name) {
    for (Engine::Transform* child : parent.Children()) {
        Engine::GameObject& object = child->GetGameObject();
        if (object.Name() == name && !object.IsDestroyed())
            return object.GetComponent<Engine::RectTransform>();
    }
    return nullptr;
}

}  // namespace

// The comparison is strict: 1080 x 2340 gives 2.17 and so 0, 1536 x 2048 gives 1.33 and so 1, and
// exactly 1.5 still gives 1.
float CanvasResize::MatchFor(float aspectRatio) {
    return aspectRatio > kWidthMatchAspect ? 0.f : 1.f;
}

CanvasResize::Anchors CanvasResize::SafeAreaAnchors(const Engine::Rect& safeAreaFromBottom,
                                                    Engine::Vec2 canvasPixels) {
    // Keeps the divisions below from a zero divisor; an empty canvas gets full stretch.
    if (canvasPixels.x <= 0.f || canvasPixels.y <= 0.f)
        return {{0.f, 0.f}, {1.f, 1.f}};
    // A bottom inset (a gesture bar) gets a little more room above it; only the bottom edge
    // moves, so the top stays at the notch instead of being pushed into it.
    const float bottom =
        safeAreaFromBottom.y > 0.f ? safeAreaFromBottom.y + kBottomInsetLift : safeAreaFromBottom.y;
    const Engine::Vec2 minimum{safeAreaFromBottom.x, bottom};
    // Uses the unlifted y: on 1000 x 2000 pixels with y 100 and height 1800, the bottom is 125 /
    // 2000 = 0.0625 while the top stays 1900 / 2000 = 0.95.
    const Engine::Vec2 maximum{safeAreaFromBottom.x + safeAreaFromBottom.width,
                               safeAreaFromBottom.y + safeAreaFromBottom.height};
    auto fraction = [&canvasPixels](Engine::Vec2 pixels) {
        return Engine::Vec2{std::clamp(pixels.x / canvasPixels.x, 0.f, 1.f),
                            std::clamp(pixels.y / canvasPixels.y, 0.f, 1.f)};
    };
    return {fraction(minimum), fraction(maximum)};
}

void CanvasResize::Initialize() {
    Engine::GameObject& object = GetGameObject();
    m_canvas = object.GetComponent<Engine::Canvas>();
    m_scaler = object.GetComponent<Engine::CanvasScaler>();
    m_rectTransform = object.GetComponent<Engine::RectTransform>();
    if (m_canvas == nullptr || m_rectTransform == nullptr) {
        Logger::w({"CanvasResize:", object.Name(),
                   "has no Canvas or RectTransform; add CanvasResize to a canvas object"});
        return;
    }
    const Engine::Vec2 screen = m_canvas->ScreenSize();
    // A screen without width yields 0, which MatchFor treats as squat.
    m_aspectRatio = screen.x > 0.f ? screen.y / screen.x : 0.f;
    m_safeAreaTransform = FindDirectChild(m_rectTransform->GetTransform(), kSafeAreaName);
    ScaleCanvas();
    ApplySafeArea();
}

void CanvasResize::ScaleCanvas() {
    if (m_scaler == nullptr) {
        Logger::w({"CanvasResize:", GetGameObject().Name(),
                   "has no CanvasScaler; its canvas keeps one unit per pixel"});
        return;
    }
    m_scaler->SetMatchWidthOrHeight(MatchFor(m_aspectRatio));
}

void CanvasResize::ApplySafeArea() {
    if (m_safeAreaTransform == nullptr) {
        // Centred popups need none; a canvas whose content must clear the notches does.
        Logger::d({"CanvasResize:", GetGameObject().Name(), "has no direct child named",
                   kSafeAreaName, "- only its scaling is fitted"});
        return;
    }
    const Engine::Vec2 canvasPixels = m_canvas->ScreenSize();
    Engine::Rect safe{0.f, 0.f, canvasPixels.x, canvasPixels.y};
    if (const Engine::Platform* platform = GetWorld().GetPlatform()) {
        // The platform measures from the top; the anchors are measured from the bottom.
        const Engine::Rect fromTop = platform->SafeArea();
        // With 2000 pixels of height, a top inset of 100 and 1800 free, the bottom inset is 2000 -
        // 100 - 1800 = 100.
        safe = {fromTop.x, canvasPixels.y - fromTop.y - fromTop.height, fromTop.width,
                fromTop.height};
    }
    const bool inside = safe.x >= 0.f && safe.y >= 0.f && safe.x + safe.width <= canvasPixels.x &&
                        safe.y + safe.height <= canvasPixels.y;
    if (!inside) {
        Logger::w({"CanvasResize: the safe area", safe.x, safe.y, safe.width, safe.height,
                   "reaches past the screen", canvasPixels.x, canvasPixels.y,
                   "- keeping the content on screen"});
    }
    const Anchors anchors = SafeAreaAnchors(safe, canvasPixels);
    m_safeAreaTransform->SetAnchors(anchors.min, anchors.max);
}

}  // namespace Tessel
