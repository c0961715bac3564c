#pragma once
// How a canvas's units follow the screen: the layout is designed at `referenceResolution`, and
// the scale blends between fitting the width (match 0) and fitting the height (match 1) in log
// space, so a match of 0.5 treats a screen twice as wide and half as tall as unscaled:
//   scale = 2 ^ lerp(log2(width / refWidth), log2(height / refHeight), match)
// Sits on the canvas's object.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class CanvasScaler : public Component {
public:
    CanvasScaler() = default;
    CanvasScaler(Vec2 referenceResolution, float matchWidthOrHeight)
        : m_ReferenceResolution(referenceResolution), m_Match(matchWidthOrHeight) {}

    Vec2 referenceResolution() const { return m_ReferenceResolution; }
    void SetReferenceResolution(Vec2 resolution) { m_ReferenceResolution = resolution; }
    float matchWidthOrHeight() const { return m_Match; }
    // Clamped to 0..1.
    void SetMatchWidthOrHeight(float match);

    // Render pixels per canvas unit on a screen of `screen` pixels.
    float ScaleFactorFor(Vec2 screen) const {
        return ScaleFactor(screen, m_ReferenceResolution, m_Match);
    }
    // 1 when either size is not positive.
    static float ScaleFactor(Vec2 screen, Vec2 reference, float match);

private:
    Vec2 m_ReferenceResolution{720.f, 1280.f};
    float m_Match = 0.f;
};

}  // namespace Engine
