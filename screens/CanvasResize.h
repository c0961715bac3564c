#pragma once
// Fits one UI canvas to the phone it runs on, when it wakes and again whenever the screen
// changes shape (a turned phone, a resized window):
//  - the canvas scaler follows the width on screens taller than 3:2 (height / width above 1.5:
//    tall phones keep the full design width) and the height on squatter ones and tablets;
//  - the canvas's direct child "SafeArea" gets anchors that cover the part of the screen that
//    notches and rounded corners leave free, its bottom raised 25 px more when there is a bottom
//    inset (its top stays at the safe top), so whatever is placed inside it stays clear of them.
//    Its offsets stay as the scene set them.
//
// Contract: sits on the canvas's object, next to its Canvas, CanvasScaler and RectTransform,
// and is added after them and after the "SafeArea" child (in a scene build the order does not
// matter: components wake when the build ends). A missing scaler skips the scaling with a
// warning; a canvas without a "SafeArea" child (a centred popup) is only scaled, with a debug
// line. The platform's safe area is read in the same pixels as the screen the
// canvas covers.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {
class Canvas;
class CanvasScaler;
class RectTransform;
}  // namespace Engine

namespace Tessel {

class CanvasResize : public Engine::Component {
public:
    static constexpr const char* kSafeAreaName = "SafeArea";
    // Above this height / width the canvas follows the width.
    static constexpr float kWidthMatchAspect = 1.5f;
    // How far the safe area's bottom rises above a bottom inset, in pixels.
    static constexpr float kBottomInsetLift = 25.f;

    // Takes the parts from the object and fits the canvas (what waking does). May be called
    // again, e.g. after the "SafeArea" child was added late.
    void Initialize();

    // The scaler's match for a screen of this height / width: 0 (width) above 1.5, else 1.
    static float MatchFor(float aspectRatio);
    struct Anchors {
        Engine::Vec2 min;
        Engine::Vec2 max;
    };
    // The "SafeArea" anchors for a safe area (pixels, origin bottom-left) on a canvas of
    // `canvasPixels`, as fractions of the canvas, clamped into 0..1 (a safe area reaching past
    // the screen is a platform fault; the clamp keeps the content on screen).
    static Anchors SafeAreaAnchors(const Engine::Rect& safeAreaFromBottom,
                                   Engine::Vec2 canvasPixels);

    float aspectRatio() const { return m_aspectRatio; }
    Engine::RectTransform* safeAreaTransform() const { return m_safeAreaTransform; }

protected:
    void Awake() override { Initialize(); }
    void OnScreenResized() override { Initialize(); }

private:
    void ScaleCanvas();
    void ApplySafeArea();

    Engine::Canvas* m_canvas = nullptr;
    Engine::CanvasScaler* m_scaler = nullptr;
    Engine::RectTransform* m_rectTransform = nullptr;
    Engine::RectTransform* m_safeAreaTransform = nullptr;
    float m_aspectRatio = 0.f;
};

}  // namespace Tessel
